// What the HTTPS client costs the frame: one advance() with nothing, or with transfers
// waiting on a server that never answers (a loopback socket that accepts and stays
// silent); the main thread's share of one whole request to the local example service;
// decoding an ad picture the size the example service serves; and the main thread's
// share of showing the largest kept picture the default limits allow.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "device/cached_image_downloader.hpp"
#include "device/curl_http_client.hpp"
#include "device/picture_decoder.hpp"
#include "device/picture_store.hpp"
#include "engine/core/world.hpp"
#include "engine/render/stb.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"
#include "support/local_ad_service.hpp"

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

// The calling thread's own CPU time in seconds: what the main thread spends, whatever
// else the machine runs.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Between two advance() calls a frame passes; the bench sleeps instead of drawing one.
void nextFrame() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// One ad request from get() to its completion: the main thread's CPU time inside get()
// and the advance() of each frame (the server is another process). Arg 1 names the
// service's CA file, as a private deployment does; arg 0 leaves the system's roots
// alone, so the certificate check fails at the end of the same handshake. The server is
// asked to close each connection, so no request can ride on an earlier one's connection
// and TLS session. "first_request_ms" is the client's first request, made a second after
// the client, as the in-house ad views ask a second after their first frame.
void BM_RequestMainThreadCost(benchmark::State& state) {
  static renovo::test::LocalAdService service;
  service.putAd("2", R"({"id":2,"title":"Bench"})");
  renovo::DeploymentConfig config;
  config.inHouseAdBaseAddress = service.baseAddress();
  if (state.range(0) == 1) config.inHouseAdCaFile = service.caFile();
  CurlHttpClient client(config);
  const std::string address = service.baseAddress() + "getAdWithId";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long failures = 0;
  bool first = true;
  for (auto _ : state) {
    bool done = false;
    double start = threadSeconds();
    client.get({address, {{"id", "2"}, {"Connection", "close"}}, 0}, [&](const renovo::HttpResponse& r) {
      done = true;
      failures += !r.ok;
    });
    double spent = threadSeconds() - start;
    while (!done) {
      nextFrame();
      start = threadSeconds();
      client.advance();
      spent += threadSeconds() - start;
    }
    state.SetIterationTime(spent);
    if (first) state.counters["first_request_ms"] = spent * 1000;
    first = false;
  }
  state.counters["failed"] = static_cast<double>(failures);
  state.SetLabel(state.range(0) == 1 ? "with ca_file" : "system roots only");
}
BENCHMARK(BM_RequestMainThreadCost)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// A kept 4096 x 4096 PNG shown in an image from start() to its end event. The manual
// time is the main thread's CPU time inside the frames' advance(); "longest_frame_ms"
// is the worst single advance(), the hitch a player would see.
void BM_KeptLargePictureMainThreadCost(benchmark::State& state) {
  renovo::Log::setCaptureEnabled(false);
  const int side = 4096;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
  std::string file;
  stbi_write_png_to_func(&appendTo, &file, side, side, 4, pixels.data(), side * 4);
  pixels.clear();

  std::string folder = "/tmp/renovo-bench-pictures-XXXXXX";
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  renovo::engine::World world("");
  renovo::Scene& scene = world.newEmptyScene();
  renovo::Ref<renovo::Image> target = world.createObject("Picture", scene)->addComponent<renovo::Image>();
  renovo::DeploymentConfig config;
  CurlHttpClient http(config);
  renovo::device::CachedImageDownloader images(http, folder, config.http);
  const std::string address = "https://pictures.invalid/large.png";
  std::string problem;
  renovo::device::PictureStore(folder, static_cast<std::uint64_t>(config.http.maxPictureBytes),
                               static_cast<std::uint64_t>(config.http.maxKeptPicturesBytes))
      .keep(address, file, problem);

  double longest = 0;
  long failures = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    bool ended = false;
    renovo::ImageRequest request;
    request.source = address;
    request.target = target;
    request.keepOnDevice = true;
    request.onError = [&](const std::string&) { ++failures; };
    request.onEnd = [&] { ended = true; };
    images.start(std::move(request));
    double spent = 0;
    while (!ended) {
      nextFrame();
      const double start = threadSeconds();
      images.advance(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      const double one = threadSeconds() - start;
      spent += one;
      longest = std::max(longest, one);
    }
    state.SetIterationTime(spent);
    state.PauseTiming();
    target->sprite.reset();  // freed outside the measure, as a scene's end frees it
    state.ResumeTiming();
  }
  state.counters["longest_frame_ms"] = longest * 1000;
  state.counters["failed"] = static_cast<double>(failures);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_KeptLargePictureMainThreadCost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
