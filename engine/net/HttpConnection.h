#pragma once
// One keep-alive HTTP/1.1 connection to one server, run on the I/O thread.
// Requests leave one at a time in the order given; each is answered once, on
// the I/O thread, with the server's status and body or with a network
// failure. The connection is opened on first use and again after the server
// closes it. A secure connection speaks TLS and checks the server's
// certificate and host name (ClientTls.h).
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include "engine/net/IoThread.h"

namespace engine::net {

struct HttpAnswer {
  bool reached = false;  // false: no answer came (the failure says why)
  int status = 0;
  std::string body;
  std::string failure;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  using Done = std::function<void(HttpAnswer)>;
  struct Header {
    std::string name;
    std::string value;
  };

  static std::shared_ptr<HttpConnection> create(IoThread& io, std::string host, std::string port, bool secure);
  HttpConnection(IoThread& io, std::string host, std::string port, bool secure);
  ~HttpConnection();

  // Any thread. A POST with a JSON body.
  void post(std::string target, std::vector<Header> headers, std::string body, Done done);
  // Any thread: closes the socket; requests not yet answered fail.
  void close();

 private:
  using Request = boost::beast::http::request<boost::beast::http::string_body>;
  using Response = boost::beast::http::response<boost::beast::http::string_body>;
  struct Pending {
    Request request;
    Done done;
    bool retried = false;
  };

  // The stream of the open connection, over TLS or not; made anew for each.
  struct Streams;
  template <class Step>
  void withStream(Step&& step);
  boost::beast::tcp_stream& tcpLayer();

  void startNext();
  void connect();
  void send();
  void onTlsHandshake(boost::beast::error_code ec);
  void onAnswered(boost::beast::error_code ec);
  void failCurrent(const std::string& why);
  void dropSocket();

  IoThread& mIoThread;
  boost::asio::io_context& mIo;
  std::string mHost;
  std::string mPort;
  bool mSecure;

  // I/O thread only.
  boost::asio::ip::tcp::resolver mResolver;
  std::unique_ptr<Streams> mStreams;
  boost::beast::flat_buffer mBuffer;
  Response mResponse;
  std::deque<Pending> mQueue;
  bool mBusy = false;
  bool mConnected = false;
  bool mReused = false;  // the open connection has answered before
  bool mClosed = false;
};

}  // namespace engine::net
