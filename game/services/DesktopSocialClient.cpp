/*
 * Signs the player in to the social network through the system browser and carries the requests
 * made with the resulting token. logIn opens a loopback port, sends the browser to the authorize
 * page and trades the code that comes back for an access token. Requests and sign-ins run on
 * worker threads, and their answers are posted to the main-thread queue. There a flag in Shared is
 * tested first, so an answer that arrives after the client is gone is dropped. Each request first
 * needs the service's base address from resolveBase; picture downloads take a full address
 * instead.
 */
#include "services/DesktopSocialClient.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"

namespace game {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

// Random bytes as URL-ready text: 32 bytes become 43 characters, 16 become 22. A failed generator
// throws, which logIn turns into an error answer.
std::string randomText(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  if (RAND_bytes(buffer.data(), int(bytes)) != 1) throw std::runtime_error("no random bytes");
  return base64Url(buffer.data(), buffer.size());
}

std::string urlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127; '/' (0x2F) becomes "%2F".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string urlDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must be present, so stoi below cannot throw and a stray '%' stays as it is:
    // "a%2Fb+c" becomes "a/b c", and "100%" is unchanged.
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// The decoded value of the first parameter with this name. A missing parameter, one without '='
// and one with an empty value all give "". Names are compared undecoded.
std::string queryValue(const std::string& target, const std::string& name) {
  const auto question = target.find('?');
  if (question == std::string::npos) return {};
  std::string_view rest(target);
  rest.remove_prefix(question + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const auto equals = pair.find('=');
    if (pair.substr(0, equals) == name)
      return urlDecode(std::string(equals == pair.npos ? "" : pair.substr(equals + 1)));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return {};
}

constexpr const char* kSignedInPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Gin Rummy</title></head>"
    "<body style=\"font-family:sans-serif\"><p>You are signed in. You can close this window and return to the "
    "game.</p></body></html>";

// `arrived` tells a redirect that brought no code from no redirect at all.
struct Redirect {
  std::string code, state;
  bool arrived = false;
};

// Serves the loopback address the browser is sent back to: answers every
// visit (404 for any path but /callback) and keeps the first /callback's
// code and state. Visits are served side by side, each bounded in time, so
// a connection that never sends a request (a browser's speculative one, or
// anybody's) cannot hold the sign-in.
class RedirectListener {
 public:
  RedirectListener(asio::io_context& io, tcp::acceptor& acceptor) : mIo(io), mAcceptor(acceptor) {}

  // Until the redirect, `deadline` or `cancelled`.
  Redirect wait(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& cancelled) {
    using Clock = std::chrono::steady_clock;
    // An io_context that ran out of work stays stopped until restart(), and run_for would return
    // at once. The short slices below let the loop notice `cancelled`, which is set on another
    // thread, within about 100 ms.
    mIo.restart();
    acceptNext();
    while (!mResult.arrived && Clock::now() < deadline && !cancelled) mIo.run_for(std::chrono::milliseconds(100));
    // The browser gets its page before the connections close.
    const auto flushed = Clock::now() + std::chrono::seconds(1);
    while (mResult.arrived && mWriting > 0 && Clock::now() < flushed) mIo.run_for(std::chrono::milliseconds(20));
    beast::error_code ignored;
    mAcceptor.cancel(ignored);
    for (auto& visitor : mVisitors) visitor->stream.socket().close(ignored);
    // Every pending step ends (aborted) before this goes.
    mIo.restart();
    mIo.run();
    return mResult;
  }

 private:
  // All that one connection's asynchronous steps refer to; it has to stay in place until the last
  // of them has ended.
  struct Visitor {
    explicit Visitor(asio::io_context& io) : stream(io) {}
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
  };

  void acceptNext() {
    auto visitor = std::make_shared<Visitor>(mIo);
    mAcceptor.async_accept(visitor->stream.socket(), [this, visitor](beast::error_code ec) {
      if (ec) return;
      // The write handler holds only a reference, so this list keeps the visitor alive until the
      // listener goes.
      mVisitors.push_back(visitor);
      // The five seconds run from the accept and cover both reading the request and writing the
      // answer.
      visitor->stream.expires_after(std::chrono::seconds(5));
      http::async_read(visitor->stream, visitor->buffer, visitor->request,
                       [this, visitor](beast::error_code readError, std::size_t) { answer(*visitor, readError); });
      acceptNext();
    });
  }

  void answer(Visitor& visitor, beast::error_code ec) {
    beast::error_code ignored;
    if (ec) {
      visitor.stream.socket().close(ignored);
      return;
    }
    const std::string target(visitor.request.target());
    const bool callback = target.starts_with("/callback");
    // "/callback?code=a%2Fb&state=s" gives code "a/b" and state "s". A later callback still gets
    // the page but cannot replace the first result.
    if (callback && !mResult.arrived) mResult = {queryValue(target, "code"), queryValue(target, "state"), true};
    auto& response = visitor.response;
    // 11 means HTTP/1.1.
    response = {callback ? http::status::ok : http::status::not_found, 11};
    response.set(http::field::content_type, "text/html; charset=utf-8");
    response.set(http::field::connection, "close");
    response.body() = callback ? kSignedInPage : "<!DOCTYPE html><p>Not here.</p>";
    response.prepare_payload();
    // Lets wait() hold the connections open, for up to a second, until the page is out. Handlers
    // run on the thread inside wait(), so the counter needs no lock.
    ++mWriting;
    http::async_write(visitor.stream, response, [this, &visitor](beast::error_code, std::size_t) {
      --mWriting;
      beast::error_code closing;
      visitor.stream.socket().shutdown(tcp::socket::shutdown_both, closing);
      visitor.stream.socket().close(closing);
    });
  }

  asio::io_context& mIo;
  tcp::acceptor& mAcceptor;
  std::vector<std::shared_ptr<Visitor>> mVisitors;
  Redirect mResult;
  int mWriting = 0;
};

Redirect awaitRedirect(asio::io_context& io, tcp::acceptor& acceptor, std::chrono::steady_clock::time_point deadline,
                       const std::atomic<bool>& cancelled) {
  RedirectListener listener(io, acceptor);
  return listener.wait(deadline, cancelled);
}

}  // namespace

// Base64 with '-' and '_' for '+' and '/', and without the '=' padding, so the text fits in a URL
// unescaped.
std::string base64Url(const unsigned char* data, std::size_t size) {
  // EVP_EncodeBlock also writes a terminating NUL, hence the + 1: 32 bytes need 44 characters and
  // a 45-byte buffer, and 43 characters remain once the padding is gone.
  std::string encoded(4 * ((size + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), data, int(size));
  encoded.resize(size_t(length));
  for (char& c : encoded) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!encoded.empty() && encoded.back() == '=') encoded.pop_back();
  return encoded;
}

std::string sha256Hex(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char byte : digest) {
    out += hex[byte >> 4];
    out += hex[byte & 15];
  }
  return out;
}

// The S256 challenge encodes the 32 raw digest bytes, not their hex text, so sha256Hex cannot be
// used here.
std::string pkceChallengeOf(const std::string& verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return base64Url(digest, sizeof digest);
}

// Held by shared pointer so that work still queued on the main thread can read `stopping` after
// the client is destroyed.
struct DesktopSocialClient::Shared {
  std::atomic<bool> stopping{false};
  std::atomic<bool> cancelLogin{false};
};

DesktopSocialClient::DesktopSocialClient(engine::MainThreadQueue& mainThread, Settings settings)
    : mMainThread(mainThread), mSettings(std::move(settings)), mShared(std::make_shared<Shared>()) {}

// Workers use `this`, so they must end before the members go. The cancel flag cuts a waiting
// sign-in short; a request under way is waited for.
DesktopSocialClient::~DesktopSocialClient() {
  mShared->stopping = true;
  mShared->cancelLogin = true;
  for (auto& worker : mThreads)
    if (worker.thread.joinable()) worker.thread.join();
}

// Each request has its worker, bounded by its timeout; finished ones are
// joined as new ones start, and the rest when the client goes.
void DesktopSocialClient::run(std::function<void()> work) {
  // `finished` is the last thing a worker sets, so this join hardly waits.
  std::erase_if(mThreads, [](Worker& worker) {
    if (!*worker.finished) return false;
    worker.thread.join();
    return true;
  });
  // On the heap because the worker and its list entry share it, and entries move when the list
  // changes.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  mThreads.push_back({std::thread([work = std::move(work), finished] {
                        work();
                        *finished = true;
                      }),
                      finished});
}

// Passes on the base address, or "" with an error, and remembers the last good one for
// pictureAddress.
void DesktopSocialClient::withBase(std::function<void(const std::string&, const std::string&)> then) {
  if (!mSettings.resolveBase) return then("", "no social network");
  std::weak_ptr<Shared> weak = mShared;
  mSettings.resolveBase([this, weak, then](const std::string& base, const std::string& error) {
    if (weak.expired()) return;
    if (!base.empty()) mBase = base;
    then(base, error);
  });
}

// Only fills mBase, since pictureAddress cannot wait for it and returns "" until it is known.
void DesktopSocialClient::prepare() {
  withBase([](const std::string&, const std::string&) {});
}

std::string DesktopSocialClient::pictureAddress(const std::string& socialId, int width, int height) const {
  if (mBase.empty() || socialId.empty()) return "";
  return mBase + "/social/" + urlEncode(socialId) + "/picture?width=" + std::to_string(width) +
         "&height=" + std::to_string(height);
}

// Only raises the flag; the waiting worker sees it and answers with no error and no token.
void DesktopSocialClient::cancelLogin() { mShared->cancelLogin = true; }

// `done` gets an error, a token, or two empty strings when the player did not complete the
// sign-in.
void DesktopSocialClient::logIn(const std::vector<std::string>& permissions, LoginDone done) {
  if (!mSettings.resolveBase) {
    done("no social network", "");
    return;
  }
  std::string scope;
  for (const auto& permission : permissions) scope += (scope.empty() ? "" : ",") + permission;
  // A cancel left over from an earlier sign-in would end this one at once.
  mShared->cancelLogin = false;
  std::weak_ptr<Shared> weak = mShared;
  mSettings.resolveBase([this, weak, scope, done](const std::string& base, const std::string& error) {
    if (weak.expired()) return;
    if (base.empty()) {
      done(error.empty() ? "no social network" : error, "");
      return;
    }
    run([this, shared = mShared, base, scope, done] {
      auto answer = [this, shared, done](const std::string& error, const std::string& token) {
        mMainThread.post([shared, done, error, token] {
          if (!shared->stopping) done(error, token);
        });
      };
      try {
        asio::io_context io;
        // Port 0 lets the system choose a free port, so the acceptor must be bound before the
        // redirect address can be built.
        tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
        const std::string redirect =
            "http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/callback";
        // Only the verifier's hash goes into the page address; the verifier itself is sent with
        // the code in the exchange. `state` must come back unchanged.
        const std::string verifier = randomText(32);
        const std::string state = randomText(16);
        const std::string page = base +
                                 "/social/oauth/authorize?response_type=code&redirect_uri=" + urlEncode(redirect) +
                                 "&state=" + state + "&code_challenge=" + pkceChallengeOf(verifier) +
                                 "&code_challenge_method=S256&scope=" + urlEncode(scope);
        // -1 is undecided, 0 failed, 1 opened. It is shared because the worker may give up before
        // the main thread gets to the post.
        auto opened = std::make_shared<std::atomic<int>>(-1);
        mMainThread.post([this, shared, page, opened] {
          if (shared->stopping) return;
          *opened = mSettings.openBrowser && mSettings.openBrowser(page) ? 1 : 0;
        });
        // One deadline covers both opening the browser and the player's sign-in.
        const auto deadline = std::chrono::steady_clock::now() + mSettings.loginTimeout;
        while (*opened < 0 && !shared->cancelLogin && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A value still at -1 means cancelled or timed out; awaitRedirect then returns without a
        // result and the answer is empty.
        if (*opened == 0) return answer("the browser cannot be opened", "");
        const Redirect arrived = awaitRedirect(io, acceptor, deadline, shared->cancelLogin);
        // Closed, cancelled or timed out: the player did not log in.
        if (!arrived.arrived) return answer("", "");
        // A redirect that does not belong to this sign-in is refused before its code is used.
        if (arrived.state != state) return answer("the sign-in came back with a wrong state", "");
        if (arrived.code.empty()) return answer("", "");
        const auto exchanged = httpRequest(
            "POST", base + "/social/oauth/access_token", {},
            nlohmann::json{{"code", arrived.code}, {"code_verifier", verifier}, {"redirect_uri", redirect}}.dump(),
            mSettings.requestTimeout, 64 * 1024);
        // With exceptions turned off, malformed text parses to a discarded value, which fails the
        // is_object test below.
        const auto json = nlohmann::json::parse(exchanged.body, nullptr, false);
        if (!exchanged.ok || !json.is_object() || !json.contains("access_token") || !json["access_token"].is_string())
          return answer("the social network refused the sign-in", "");
        answer("", json["access_token"].get<std::string>());
      } catch (const std::exception& e) {
        // An exception leaving a thread's function would end the program, so it becomes the error
        // text.
        answer(e.what(), "");
      }
    });
  });
}

void DesktopSocialClient::graphGet(const std::string& path, const std::string& accessToken, GraphDone done) {
  withBase([this, path, accessToken, done](const std::string& base, const std::string& error) {
    if (base.empty()) return done(error.empty() ? "no social network" : error, "");
    run([this, shared = mShared, url = base + "/social" + path, accessToken, done] {
      const auto result =
          httpRequest("GET", url, {{"Authorization", "Bearer " + accessToken}}, "", mSettings.requestTimeout, 1 << 20);
      mMainThread.post([shared, done, result] {
        if (shared->stopping) return;
        // An empty error means success. A failure without its own text is named by its status,
        // such as "HTTP 404", and the body is handed over in either case.
        done(result.ok ? "" : (result.error.empty() ? "HTTP " + std::to_string(result.status) : result.error),
             result.body);
      });
    });
  });
}

void DesktopSocialClient::graphPost(const std::string& path, const std::string& accessToken,
                                    const std::string& contentType, const std::string& body, GraphDone done) {
  // Tested before anything is resolved or copied; a body of exactly kMaxPostBytes still goes out.
  if (body.size() > kMaxPostBytes) return done("the post is too large", "");
  withBase([this, path, accessToken, contentType, body, done](const std::string& base, const std::string& error) {
    if (base.empty()) return done(error.empty() ? "no social network" : error, "");
    run([this, shared = mShared, url = base + "/social" + path, accessToken, contentType, body, done] {
      const auto result =
          httpRequest("POST", url, {{"Authorization", "Bearer " + accessToken}, {"Content-Type", contentType}}, body,
                      mSettings.requestTimeout, 1 << 20);
      mMainThread.post([shared, done, result] {
        if (shared->stopping) return;
        done(result.ok ? "" : (result.error.empty() ? "HTTP " + std::to_string(result.status) : result.error),
             result.body);
      });
    });
  });
}

// Sends no access token, as the address may lead anywhere. A failure arrives as false with empty
// data, never a partial body.
void DesktopSocialClient::downloadPicture(const std::string& url, PictureDone done) {
  run([this, shared = mShared, url, done] {
    const auto result = httpRequest("GET", url, {}, "", mSettings.requestTimeout, mSettings.maxPictureBytes);
    mMainThread.post([shared, done, result] {
      if (!shared->stopping) done(result.ok, result.ok ? result.body : std::string());
    });
  });
}

}  // namespace game
