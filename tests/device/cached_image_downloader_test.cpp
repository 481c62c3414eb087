// The picture download and cache service against the local example service.
#include "device/cached_image_downloader.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "platform/game_object.hpp"
#include "platform/ui.hpp"
#include "support/in_house_fixture.hpp"
#include "support/pictures.hpp"

namespace renovo::test {
namespace {

// The stream is opened as binary so that picture bytes compare exactly. A file that cannot be
// opened yields an empty string rather than an exception, so a comparison with expected contents
// then fails in the test itself.
std::string readWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// All tests here share one service, while openWith gives each run its own target in a newly opened
// world. The callbacks set up by request write into events, progress, error and alphaAtDownload,
// and openWith does not reset these, so a test that opens or requests twice clears what it
// compares. Tests drive frames until ended() holds and then look at the recorded words, the target
// and the kept file.
class CachedImageDownloaderTest : public InHouseTest {
 protected:
  // Each unusable picture is broken in one way only, so that the error it yields can be pinned to
  // a single check. Two good pictures, one PNG and one JPEG, differ in size and colour so that a
  // mix-up would show.
  static void SetUpTestSuite() {
    service = new LocalAdService();
    service->putPicture("red.png", pngFile(8, 6, 255, 0, 0));
    service->putPicture("blue.jpg", jpegFile(16, 8, 0, 0, 255));
    service->putPicture("text.png", "this is no picture at all");
    service->putPicture("anim.gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;");
    const std::string png = pngFile(8, 6, 0, 255, 0);
    // The closing chunk of a PNG takes 12 bytes, so dropping 20 also removes the last 8 bytes of
    // the chunk before it.
    service->putPicture("cut.png", png.substr(0, png.size() - 20));
    const std::string jpeg = jpegFile(16, 8, 0, 255, 0);
    service->putPicture("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    service->putPicture("wide.png", pngFile(40, 4, 1, 2, 3));
    // 30 x 30 stays within the 32 pixels a side allowed by the small caps, while 5000 added bytes
    // take the file past 4096. Only the byte limit can refuse it, just as only the side limit can
    // refuse wide.png.
    service->putPicture("heavy.png", pngFile(30, 30, 9, 9, 9) + std::string(5000, '\0'));
    // A whole, tiny PNG whose header declares 60000 x 60000 pixels.
    std::string huge = pngFile(2, 2, 1, 1, 1);
    // A PNG begins with an 8-byte signature, then 4 bytes of chunk length and 4 of chunk type,
    // which puts the width at 16 and the height at 20, both big-endian. 00 00 ea 60 is 60000. The
    // length 4 is passed explicitly because the literal begins with NUL bytes, which would
    // otherwise end the string at once.
    for (int at : {16, 20}) huge.replace(static_cast<std::size_t>(at), 4, std::string("\0\0\xea\x60", 4));
    service->putPicture("huge.png", huge);
  }
  static void TearDownTestSuite() { delete service; }
  static inline LocalAdService* service = nullptr;

  // The caps have to be in the configuration before open is called. The target is made afresh in
  // the new world, without a sprite and with full alpha, which is what the tests compare against
  // when they say a picture changed it or left it alone.
  void openWith(bool smallCaps = false) {
    DeploymentConfig config = configFor(*service);
    if (smallCaps) {
      config.http.maxPictureSide = 32;
      config.http.maxPictureBytes = 4096;
    }
    open(config);
    target = world->createObject("Picture", *world->activeScene())->addComponent<Image>();
    target->color = Color(1, 1, 1, 1);
  }

  // Starts a request whose events go into `events` as words.
  ImageRequestId request(const std::string& name, bool keep, float fade = 0.5f) {
    ImageRequest r;
    r.source = service->pictureAddress(name);
    r.fadeTime = fade;
    r.target = target;
    r.keepOnDevice = keep;
    r.onStarted = [this] { events.push_back("started"); };
    r.onProgress = [this](int p) {
      progress.push_back(p);
      // A run of progress reports becomes one word, because how many arrive depends on how the
      // transfer is split up. The numbers themselves all go into progress.
      if (events.empty() || events.back() != "progress") events.push_back("progress");
    };
    r.onDownloaded = [this] {
      events.push_back("downloaded");
      // The alpha is taken inside the callback, since the fade may already have changed it by the
      // time the test looks again. -1 marks a target that is gone and cannot be mistaken for a
      // real alpha.
      alphaAtDownload = target ? target->color.a : -1;
    };
    r.onLoaded = [this] { events.push_back("loaded"); };
    r.onError = [this](const std::string& m) {
      events.push_back("error");
      error = m;
    };
    r.onEnd = [this] { events.push_back("end"); };
    return services->images.start(std::move(r));
  }
  bool ended() const { return !events.empty() && events.back() == "end"; }
  // Only works out the path from the served address; the file need not exist, and several tests
  // check that it does not.
  std::filesystem::path keptFile(const std::string& name) const {
    return std::filesystem::path(dataDir()) / "pictures" / device::PictureStore::fileNameFor(service->pictureAddress(name));
  }
  // The service outlives the single test, so its count includes requests made by earlier ones.
  // Tests note the count first and compare the difference.
  std::size_t timesAsked(const std::string& name) const { return service->requestsFor("/pictures/" + name).size(); }

  Ref<Image> target;
  std::vector<std::string> events;
  std::vector<int> progress;
  std::string error;
  float alphaAtDownload = -1;
};

TEST_F(CachedImageDownloaderTest, AFetchedPictureGoesIntoTheTargetWithAFadeAndIsKept) {
  for (const char* name : {"red.png", "blue.jpg"}) {
    SCOPED_TRACE(name);
    openWith();
    events.clear();
    progress.clear();
    const bool png = std::string(name) == "red.png";
    request(name, true, 0.5f);
    // Stops at the frame in which the download is reported, before the fade has run, so that the
    // stages after it can be checked one by one.
    ASSERT_TRUE(framesUntil([&] { return !events.empty() && events.back() == "downloaded"; }));
    EXPECT_EQ(alphaAtDownload, 1.0f);  // the picture is not in yet
    // Two frames are enough for the fade to begin and, at half a second, too few for it to finish,
    // hence an alpha strictly between 0 and 1.
    world->frame();
    world->frame();
    ASSERT_TRUE(target->sprite);
    EXPECT_GT(target->color.a, 0.0f);
    EXPECT_LT(target->color.a, 1.0f);
    ASSERT_TRUE(framesUntil([&] { return ended(); }));
    // Both sequences are right: a picture this small may arrive without a single progress report.
    EXPECT_TRUE(events == (std::vector<std::string>{"started", "progress", "downloaded", "loaded", "end"}) ||
                events == (std::vector<std::string>{"started", "downloaded", "loaded", "end"}));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    for (int p : progress) EXPECT_TRUE(p >= 0 && p <= 100) << p;
    EXPECT_EQ(target->color.a, 1.0f);
    EXPECT_EQ(target->sprite->width(), png ? 8 : 16);
    EXPECT_EQ(target->sprite->height(), png ? 6 : 8);
    const Color middle = target->sprite->pixel(3, 3);
    // The tolerance is there for the JPEG, whose lossy compression need not give back the exact
    // colour.
    EXPECT_NEAR(middle.r, png ? 1.0f : 0.0f, 0.05f);
    EXPECT_NEAR(middle.b, png ? 0.0f : 1.0f, 0.05f);
    EXPECT_TRUE(std::filesystem::is_regular_file(keptFile(name)));
    EXPECT_TRUE(services->images.inFlight().empty());
  }
}

TEST_F(CachedImageDownloaderTest, AKeptPictureIsServedInALaterRunWithoutATransfer) {
  openWith();
  request("red.png", true);
  ASSERT_TRUE(framesUntil([&] { return ended(); }));
  const std::size_t asked = timesAsked("red.png");

  openWith();  // a new run over the same data directory
  events.clear();
  progress.clear();
  request("red.png", true);
  ASSERT_TRUE(framesUntil([&] { return ended(); }));
  // No "progress" may appear here, unlike after a real transfer, and the words are compared
  // without removing it first. Together with the unchanged request count this shows that the
  // picture came from the disk.
  EXPECT_EQ(events, (std::vector<std::string>{"started", "downloaded", "loaded", "end"}));
  EXPECT_TRUE(services->http.inFlight().empty());
  EXPECT_EQ(timesAsked("red.png"), asked);
  ASSERT_TRUE(target->sprite);
  EXPECT_EQ(target->sprite->width(), 8);
}

TEST_F(CachedImageDownloaderTest, WithoutTheKeepFlagNothingIsKept) {
  openWith();
  request("blue.jpg", false);
  ASSERT_TRUE(framesUntil([&] { return ended(); }));
  EXPECT_EQ(events.back(), "end");
  EXPECT_FALSE(std::filesystem::exists(keptFile("blue.jpg")));
}

TEST_F(CachedImageDownloaderTest, AKeptFileThatNoLongerDecodesIsDiscardedAndFetchedAgain) {
  openWith();
  request("red.png", true);
  ASSERT_TRUE(framesUntil([&] { return ended(); }));
  // Subtracting the length of the same PNG from this size leaves the length of what the store
  // writes ahead of the picture. That works because the picture is the last thing in the file and
  // pngFile gives the same bytes for the same arguments.
  const std::string good = readWhole(keptFile("red.png"));
  // Damaged on the disk, its header intact: the address still matches.
  std::ofstream(keptFile("red.png"), std::ios::binary | std::ios::trunc)
      << good.substr(0, good.size() - pngFile(8, 6, 255, 0, 0).size()) << "garbage";
  const std::size_t asked = timesAsked("red.png");
  events.clear();
  // Without this the sprite from the first request would still be there, and the final check would
  // pass even if the second one set nothing.
  target->sprite.reset();
  request("red.png", true);
  ASSERT_TRUE(framesUntil([&] { return ended(); }));
  EXPECT_EQ(events.front(), "started");
  EXPECT_NE(std::find(events.begin(), events.end(), "loaded"), events.end());
  EXPECT_EQ(timesAsked("red.png"), asked + 1);
  // The discarded file must have been replaced by a complete one, header included, not merely
  // skipped.
  EXPECT_EQ(readWhole(keptFile("red.png")), good);
  ASSERT_TRUE(target->sprite);
}

TEST_F(CachedImageDownloaderTest, PicturesThatCannotBeUsedReportErrorThenEndAndLeaveTheTargetAlone) {
  struct Case {
    const char* name;
    const char* errorHas;
  };
  const Case cases[] = {
      {"text.png", "not a PNG or JPEG"},
      {"anim.gif", "not a PNG or JPEG"},
      {"cut.png", "cut short"},
      {"cut.jpg", "cut short"},
      {"wide.png", "40 x 4 pixels, larger than the 32 allowed"},
      {"heavy.png", "larger than 4096 bytes"},
      {"huge.png", "the picture is 60000 x 60000 pixels, larger than the 32 allowed on a side"},
      {"missing.png", "404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The small caps apply to every case, also to those that fail for another reason, so the
    // expected text tells which check spoke first. huge.png has to be refused on its declared
    // size: the 60000 x 60000 pixels are never there to decode.
    openWith(true);
    events.clear();
    error.clear();
    request(c.name, true);
    ASSERT_TRUE(framesUntil([&] { return ended(); }));
    std::erase(events, "progress");  // the transfer itself may have run
    EXPECT_EQ(events, (std::vector<std::string>{"started", "error", "end"}));
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    EXPECT_FALSE(target->sprite);
    EXPECT_EQ(target->color.a, 1.0f);
    // The request asked for the picture to be kept, yet one that cannot be used must not reach the
    // disk, or the next run would find it there.
    EXPECT_FALSE(std::filesystem::exists(keptFile(c.name)));
  }
}

TEST_F(CachedImageDownloaderTest, ARequestWhoseTargetIsDestroyedIsDroppedWithoutAWord) {
  openWith();
  request("red.png", true);
  world->frame();
  // The request has to be under way and not yet finished at this point, otherwise the destruction
  // below would test nothing.
  ASSERT_EQ(events, std::vector<std::string>{"started"});
  destroy(&target->gameObject());
  // A fixed number of frames, because the awaited outcome is silence: neither "error" nor "end"
  // comes, so waiting for ended() would never succeed.
  for (int i = 0; i < 5; ++i) world->frame();
  EXPECT_TRUE(services->images.inFlight().empty());
  EXPECT_TRUE(services->http.inFlight().empty());
  EXPECT_EQ(events, std::vector<std::string>{"started"});
}

// Whatever is planted under a kept picture's name, or in place of the folder, is never
// read or written through: the picture is fetched, one line says why the entry was
// passed over, and what lies outside DATA_DIR/pictures is as it was.
TEST_F(CachedImageDownloaderTest, APlantedLinkFifoOrFolderAtAKeptPicturesPathIsRefusedAndNothingOutsideIsTouched) {
  const std::filesystem::path outside = root_ / "outside";
  std::filesystem::create_directories(outside);
  const std::string address = service->pictureAddress("red.png");
  const std::string name = device::PictureStore::fileNameFor(address);
  // A kept file as the store writes it: served at once if the link were followed.
  const std::string bait = "renovo-picture\n" + address + "\n" + pngFile(8, 6, 0, 0, 255);
  // Stored under the very name the store looks up, so that the case which links the whole folder
  // would also find a file fit to serve. The bait is blue and the served picture red, which lets
  // the pixel check below tell them apart.
  std::ofstream(outside / name, std::ios::binary) << bait;
  std::ofstream(outside / "secret", std::ios::binary) << bait;

  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& pictures)> plant;
    std::string lineHas;
    // True when plant creates the pictures path itself; the loop must then not make a real folder
    // there first, or the link could not be created.
    bool folderPlanted;
  };
  const Case cases[] = {
      {"a link to /etc/passwd", [&](const auto& p) { std::filesystem::create_symlink("/etc/passwd", p / name); },
       "is a symbolic link", false},
      {"a link to /dev/zero", [&](const auto& p) { std::filesystem::create_symlink("/dev/zero", p / name); },
       "is a symbolic link", false},
      {"a link to a kept-looking file outside",
       [&](const auto& p) { std::filesystem::create_symlink(outside / "secret", p / name); }, "is a symbolic link",
       false},
      {"a FIFO", [&](const auto& p) { ASSERT_EQ(::mkfifo((p / name).c_str(), 0600), 0); }, "is a FIFO", false},
      {"a folder", [&](const auto& p) { std::filesystem::create_directory(p / name); }, "is a folder", false},
      {"a file over the size limit",
       [&](const auto& p) {
         std::ofstream(p / name, std::ios::binary) << bait.substr(0, bait.size() - 10);
         // 1 << 33 is 8589934592 bytes, 1024 times the 8388608 named in the expected line. The
         // header at the front stays whole, so the size is the reason for the refusal.
         std::filesystem::resize_file(p / name, 1ull << 33);  // sparse: nothing is written
       },
       "more than the 8388608", false},
      {"the pictures folder itself a link outside",
       [&](const auto& p) { std::filesystem::create_directory_symlink(outside, p); }, "is a symbolic link", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path pictures = std::filesystem::path(dataDir()) / "pictures";
    // Removing a symbolic link this way deletes the link and does not descend into what it points
    // to, so the files outside survive the clean-up of the folder case as well.
    std::filesystem::remove_all(pictures);
    if (!c.folderPlanted) std::filesystem::create_directories(pictures);
    c.plant(pictures);
    // Noted after planting and before the request, so that a write through the link would show
    // even if it left the same bytes.
    const auto outsideTime = std::filesystem::last_write_time(outside / name);
    openWith();
    // Lines logged while opening are dropped, because exactly one refusal line is counted below.
    Log::clearCapture();
    events.clear();
    const std::size_t asked = timesAsked("red.png");
    request("red.png", true, 0);
    ASSERT_TRUE(framesUntil([&] { return ended(); }));
    std::erase(events, "progress");
    EXPECT_EQ(events, (std::vector<std::string>{"started", "downloaded", "loaded", "end"}));
    EXPECT_EQ(timesAsked("red.png"), asked + 1);  // fetched, not served from the planted entry
    ASSERT_TRUE(target->sprite);
    EXPECT_NEAR(target->sprite->pixel(3, 3).r, 1.0f, 0.05f);
    const auto refused = loggedStartingWith("Kept picture not used: ");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(c.lineHas), std::string::npos) << refused[0];
    EXPECT_EQ(readWhole(outside / name), bait);
    EXPECT_EQ(readWhole(outside / "secret"), bait);
    EXPECT_EQ(std::filesystem::last_write_time(outside / name), outsideTime);
    // Just the bait and the secret: a further file written through the folder link, under whatever
    // name, would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("/etc/passwd")));
    // The case is recognised by its description, so rewording that text in the table means
    // changing it here too.
    const bool plantedRegularFile = std::string(c.what) == "a file over the size limit";
    if (plantedRegularFile) {
      // An oversized file of the store's own kind is replaced by the fresh picture.
      EXPECT_TRUE(loggedStartingWith("Picture not kept: ").empty());
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(pictures / name)));
    } else {
      // Anything else is left as it is, and the picture is not kept over it.
      EXPECT_EQ(loggedStartingWith("Picture not kept: ").size(), 1u);
      // With the folder itself a link, this path leads to the regular bait file outside, and the
      // check would fail although nothing was written.
      if (!c.folderPlanted) {
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(pictures / name)));
      }
    }
    std::filesystem::remove_all(pictures);
  }
}

// Kept pictures take at most max_kept_pictures_bytes; keeping one removes the pictures
// used longest ago (a serve counts as a use) until the rest fit, and nothing the store
// did not make.
TEST_F(CachedImageDownloaderTest, KeepingPastTheBoundRemovesThePicturesUsedLongestAgo) {
  const std::string picture(1000, 'p');
  // The header has the same length for each of the one-letter addresses: 15 bytes for the first
  // line and 12 for the second, so with the picture an entry takes 1027 bytes.
  const std::uint64_t entry = std::string("renovo-picture\nhttps://a/x\n").size() + picture.size();
  struct Case {
    const char* what;
    std::uint64_t bound;
    std::vector<std::string> served;  // read back, oldest kept first, before "d" is kept
    std::vector<std::string> left;
    bool keptD;
  };
  // Four entries need 4108 bytes. Under a bound of 3 * 1027 = 3081, dropping "a" leaves exactly
  // 3081, which still fits, so the bound itself is allowed. In the last case the bound is 1026,
  // one byte less than "d" needs: "d" is turned down and the three others stay, although together
  // they are past the bound as well.
  const Case cases[] = {
      {"room for three: the oldest goes", 3 * entry, {}, {"b", "c", "d"}, true},
      {"room for two: the two oldest go", 2 * entry, {}, {"c", "d"}, true},
      {"a served picture counts as new", 3 * entry, {"a"}, {"a", "c", "d"}, true},
      {"room for all", 4 * entry, {}, {"a", "b", "c", "d"}, true},
      {"a picture larger than the bound is not kept", entry - 1, {}, {"a", "b", "c"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = (root_ / "evict").string();
    std::filesystem::remove_all(data);
    device::PictureStore store(data, 1 << 20, c.bound);
    std::string problem;
    auto address = [](const std::string& n) { return "https://a/" + n; };
    // a, b and c kept an hour, a minute and a second ago, past the bound or not.
    const auto now = std::filesystem::file_time_type::clock::now();
    const std::pair<const char*, std::chrono::seconds> aged[] = {
        {"a", std::chrono::hours(1)}, {"b", std::chrono::minutes(1)}, {"c", std::chrono::seconds(1)}};
    for (const auto& [n, age] : aged) {
      const auto path = std::filesystem::path(store.folder()) / device::PictureStore::fileNameFor(address(n));
      std::filesystem::create_directories(store.folder());
      std::ofstream(path, std::ios::binary) << "renovo-picture\n" << address(n) << "\n" << picture;
      // Set after the temporary stream above has been closed at the end of its statement; a later
      // write would put the present time back.
      std::filesystem::last_write_time(path, now - age);
    }
    // At 5000 bytes this file is larger than any bound in the table. Were it counted, the "room
    // for all" case could not keep all four pictures.
    std::ofstream(std::filesystem::path(store.folder()) / "notes.txt") << std::string(5000, 'n');
    // Reading makes "a" the newest of the three, which leaves "b", a minute old, as the one to go.
    for (const std::string& n : c.served) ASSERT_EQ(store.read(address(n), problem), picture);
    EXPECT_EQ(store.keep(address("d"), picture, problem), c.keptD);
    EXPECT_EQ(problem.empty(), c.keptD) << problem;

    std::vector<std::string> left;
    // These reads count as uses too, which does no harm because nothing is kept after them and the
    // next case starts with an empty folder.
    for (const char* n : {"a", "b", "c", "d"}) {
      std::string none;
      if (store.read(address(n), none)) left.push_back(n);
    }
    EXPECT_EQ(left, c.left);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(store.folder()) / "notes.txt"));
  }
}

TEST_F(CachedImageDownloaderTest, KeptFileNamesStayInsideTheFolderAndDifferByAddress) {
  // The NUL address is given its length of 8, as the literal alone would end after "nul". The
  // first two differ by a single trailing character, and the empty address must still get a name.
  const std::string addresses[] = {
      "https://a/p.png", "https://a/p.png?", "../../etc/passwd", "/absolute", std::string("nul\0byte", 8),
      "https://a/" + std::string(5000, 'x'), "",
  };
  std::set<std::string> names;
  // regex_match needs the whole name to fit, which rules out slashes and dot-dot parts however the
  // address looks.
  const std::regex shape("[0-9a-f]{16}\\.picture");
  for (const std::string& address : addresses) {
    const std::string name = device::PictureStore::fileNameFor(address);
    EXPECT_TRUE(std::regex_match(name, shape)) << name;
    names.insert(name);
  }
  // The set drops duplicates, so equal counts mean that no two addresses share a name.
  EXPECT_EQ(names.size(), std::size(addresses));
}


}  // namespace
}  // namespace renovo::test
