// What the HTTPS client costs the frame: one advance() with nothing, or with transfers
// waiting on a server that never answers (a loopback socket that accepts and stays
// silent); and decoding an ad picture the size the example service serves.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "device/curl_http_client.hpp"
#include "device/picture_decoder.hpp"
#include "engine/render/stb.hpp"

namespace {

using renovo::device::CurlHttpClient;

// A listening socket whose connections the kernel accepts and nobody serves.
struct SilentServer {
  int fd = -1;
  int port = 0;
  SilentServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 256);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd); }
};

void BM_AdvanceWithTransfersWaiting(benchmark::State& state) {
  SilentServer server;
  renovo::DeploymentConfig config;
  config.http.timeout = 3600;
  config.http.connectTimeout = 600;
  CurlHttpClient client(config);
  const std::string address = "https://127.0.0.1:" + std::to_string(server.port) + "/InhouseAdsAPI/getAdWithId";
  for (int i = 0; i < state.range(0); ++i) client.get({address, {{"id", std::to_string(i)}}, 0}, [](const auto&) {});
  for (int i = 0; i < 10; ++i) client.advance();  // connections made, handshakes waiting
  for (auto _ : state) client.advance();
  state.counters["in_flight"] = static_cast<double>(client.inFlight().size());
}
BENCHMARK(BM_AdvanceWithTransfersWaiting)->Arg(0)->Arg(1)->Arg(8)->Arg(64);

void appendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

void BM_DecodeAdPicture(benchmark::State& state) {
  const int width = 512, height = 288;
  std::vector<unsigned char> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.insert(pixels.end(), {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 90, 255});
  std::string file;
  if (state.range(0) == 0) stbi_write_png_to_func(&appendTo, &file, width, height, 4, pixels.data(), width * 4);
  else stbi_write_jpg_to_func(&appendTo, &file, width, height, 4, pixels.data(), 90);
  for (auto _ : state) {
    auto picture = renovo::device::decodePicture(file, 4096);
    benchmark::DoNotOptimize(picture.rgba.data());
  }
  state.SetLabel(state.range(0) == 0 ? "PNG 512x288" : "JPEG 512x288");
}
BENCHMARK(BM_DecodeAdPicture)->Arg(0)->Arg(1);

}  // namespace
