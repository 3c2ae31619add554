/*
 * Keeps one signed-in WebSocket session with the chat service and turns its JSON frames into
 * events. connect opens the session and sends the token; requests are refused until the server's
 * authenticated frame sets mUserId, which is what isConnected tests. From then on sendRequest
 * carries requests out and onText handles what comes in, with mChannels following the server's
 * confirmations rather than the requests. onClosed clears the session, user and channels before it
 * reports, after which connect may be called again.
 */
#include "engine/net/ChatClient.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "protocol/ErrorCodes.h"
#include "protocol/chat/ChatProtocol.h"

namespace engine::net {

namespace op = protocol::chat::op;
using Json = nlohmann::json;

namespace {
// An event nobody has set is an empty std::function, and calling one would throw.
template <typename... Args, typename F>
void fire(const F& handler, Args&&... args) {
  if (handler) handler(std::forward<Args>(args)...);
}
}  // namespace

ChatClient::ChatClient(IoThread& io, MainThreadQueue& mainThread) : mIo(io), mMainThread(mainThread) {}

ChatClient::~ChatClient() {
  if (!mSession) return;
  // The session's handlers capture this, so it is detached before closing rather than left to call
  // a client being destroyed.
  mSession->detach();
  mSession->close("client closed");
}

bool ChatClient::connect(const std::string& url, const std::string& token) {
  // Still set after disconnect until onClosed has run, so a reconnect tried before then returns
  // false.
  if (mSession) return false;
  const auto parsed = parseWebSocketUrl(url, protocol::chat::path);
  if (!parsed || token.empty()) return false;
  if (const auto refusal = connectionRefusal(*parsed, mIo.security()); !refusal.empty()) {
    engine::log::warning("chat service: " + refusal);
    return false;
  }
  mRefusal.clear();
  mSession = WebSocketSession::create(
      mIo, mMainThread,
      {nullptr, [this](const std::string& text, WebSocketSession::Clock::time_point) { onText(text); },
       [this](CloseKind kind, const std::string& reason) { onClosed(kind, reason); }});
  mSession->setKeepAlive(std::chrono::seconds(10), Json{{"op", op::ping}}.dump());
  mSession->open(*parsed);
  // The sign-in goes first: sendRequest lets nothing else out until it is answered. The true
  // returned below only means that the attempt has begun.
  mSession->send(Json{{"op", op::auth}, {"token", token}}.dump());
  return true;
}

void ChatClient::disconnect() {
  if (mSession) mSession->close("client disconnected");
}

bool ChatClient::sendRequest(const std::string& text) {
  if (!isConnected()) return false;
  mSession->send(text);
  return true;
}

bool ChatClient::subscribe(const std::vector<std::string>& channels) {
  return sendRequest(Json{{"op", op::subscribe}, {"channels", channels}}.dump());
}

bool ChatClient::unsubscribe(const std::vector<std::string>& channels) {
  return sendRequest(Json{{"op", op::unsubscribe}, {"channels", channels}}.dump());
}

bool ChatClient::publish(const std::string& channel, const std::string& message) {
  return sendRequest(Json{{"op", op::publish}, {"channel", channel}, {"message", message}}.dump());
}

bool ChatClient::setStatus(int status) { return sendRequest(Json{{"op", op::setStatus}, {"status", status}}.dump()); }

bool ChatClient::addFriends(const std::vector<std::string>& userIds) {
  return sendRequest(Json{{"op", op::addFriends}, {"users", userIds}}.dump());
}

bool ChatClient::removeFriends(const std::vector<std::string>& userIds) {
  return sendRequest(Json{{"op", op::removeFriends}, {"users", userIds}}.dump());
}

bool ChatClient::sendPrivateMessage(const std::string& toUserId, const std::string& message) {
  return sendRequest(Json{{"op", op::privateMessage}, {"to", toUserId}, {"message", message}}.dump());
}

void ChatClient::onText(const std::string& text) {
  const Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    engine::log::warning("chat service sent a frame that is not a JSON object");
    return;
  }
  const std::string name = message.value("op", "");
  if (name == op::authenticated) {
    mUserId = message.value("userId", "");
    return fire(events.onConnected, mUserId);
  }
  if (name == op::subscribed || name == op::unsubscribed) {
    const auto channels = message.value("channels", std::vector<std::string>{});
    for (const auto& channel : channels) {
      // Erasing before adding keeps each channel once even when a subscription is confirmed twice:
      // with a and b held, a new confirmation of a gives b, a.
      std::erase(mChannels, channel);
      if (name == op::subscribed) mChannels.push_back(channel);
    }
    return fire(name == op::subscribed ? events.onSubscribed : events.onUnsubscribed, channels);
  }
  if (name == op::message) {
    return fire(events.onChannelMessage, message.value("channel", ""), message.value("sender", ""),
                message.value("message", ""));
  }
  if (name == op::privateMessage) {
    return fire(events.onPrivateMessage, message.value("sender", ""), message.value("message", ""));
  }
  if (name == op::status) return fire(events.onStatusUpdate, message.value("user", ""), message.value("status", 0));
  // Ops not handled here are ignored without a log line.
  if (name != op::error) return;
  const std::string code = message.value("code", "");
  // An offline recipient arrives as an error frame but is reported only through
  // onPrivateMessageDropped, with the server's text as the reason.
  if (code == protocol::error::userOffline) {
    return fire(events.onPrivateMessageDropped, message.value("to", ""), message.value("message", ""));
  }
  if (message.value("request", "") == op::auth) mRefusal = message.value("message", "");
  fire(events.onError, message.value("request", ""), code, message.value("message", ""));
}

void ChatClient::onClosed(CloseKind kind, const std::string& reason) {
  // State is reset before the event fires, so a handler sees a disconnected client and can call
  // connect from within onDisconnected.
  mSession.reset();
  mUserId.clear();
  mChannels.clear();
  // Stands for any close kind not matched below.
  DisconnectCause cause = DisconnectCause::ConnectionLost;
  if (kind == CloseKind::ByClient) cause = DisconnectCause::ClientRequest;
  if (kind == CloseKind::ConnectFailed) cause = DisconnectCause::ConnectFailed;
  if (kind == CloseKind::ByServer) cause = DisconnectCause::ServerClosed;
  fire(events.onDisconnected, cause, reason);
}

}  // namespace engine::net
