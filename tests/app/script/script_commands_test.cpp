/*
 * Runs short scripts through the script runner and checks what they do and how they fail. A table
 * covers the commands: each row is a whole script that must either hold or end in one exact
 * message. The tests after the table look at the runner itself: where it stops, what it counts,
 * the hook it calls after a frame, commands added from outside, and errors thrown by them. Scripts
 * are checked for unknown commands and open quotes before their first command runs, so such a
 * mistake leaves the world untouched.
 */
#include <gtest/gtest.h>

#include "app/script_fixture.hpp"

namespace renovo::test {
namespace {

using Status = app::ScriptResult::Status;

// One row of the table. Each row becomes a test with a fixture of its own, so a script may change
// objects or settings without touching the next row, and it has to load the scene it needs by
// itself.
struct Case {
  const char* name;
  const char* script;
  // Empty: the script holds. Otherwise the whole failure message.
  const char* failure;
};

// GoogleTest prints a failing parameter through this, so the output shows the row's name and not
// the bytes of three pointers.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Rows can pin rules of the world as well as the commands. In ObjectProperties the lamp is set to
// 0 0 0 while its parent Room is turned by 90 degrees. Turning Room back to 0 carries the lamp to
// 10 0 -10. So set position takes a place in the world, and a child follows its parent afterwards.
class ScriptCommands : public ScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ScriptCommands, HoldOrFailWithLineAndFoundValue) {
  const Case& c = GetParam();
  // The settings rows read these two values. One is an integer and one a string, as a failure
  // message names the type it found. The blank in the string makes a script quote it.
  settings.setInt("coins", 5);
  settings.setString("player", "Ana Lee");
  // The script is run under the name t.play, which is why the expected messages begin with t.play
  // and the number of the failing line.
  const app::ScriptResult r = run(c.script);
  // The text is wrapped in a string because comparing two char pointers would compare addresses.
  if (std::string(c.failure).empty()) {
    EXPECT_TRUE(r.passed()) << r.message;
  } else {
    // Failed is one of several outcomes; a script cut short by the frame hook ends as Stopped
    // instead.
    EXPECT_EQ(r.status, Status::Failed);
    // The message is compared in full, so a change of wording in a command has to be made in the
    // rows too. It holds the place, the command as written and then the reason.
    EXPECT_EQ(r.message, c.failure);
  }
}

// Some rows need arithmetic. The cart moves 1 unit a second: 60 frames at the starting step of
// 1/60 bring it to 1, then run 2 with a step of 0.5 is four frames and brings it to 3. With within
// 0.25 it gets to 0.25, which is what the message reports. Numbers match within a small tolerance:
// 0.50009 passes for 0.5, and 0.5002 does not. Angles match by direction, so -270 passes for 90. A
// colour may leave out its fourth number, as the tint rows show with 1 0.5 0.
const Case kCases[] = {
    // ---- scenes, frames, time ----
    {"SceneAndPoses",
     "scene 0\n"
     "expect Room/Lamp position 10 2 -1\n"
     "expect Room euler 0 90 0\n"
     "expect Room euler 0 -270 0\n"
     "expect Room/Lamp euler 0 90 0\n"
     "expect Twin position 1 0 0\n",
     ""},
    {"SceneOutOfRange", "scene 2\n", "t.play:1: scene 2: no scene with build index 2 (the build list has 2)"},
    {"SceneNotANumber", "scene one\n", "t.play:1: scene one: \"one\" is not a build index"},
    {"PositionMismatch", "scene 0\nexpect Twin position 1 0 0.5\n",
     "t.play:2: expect Twin position 1 0 0.5: found 1 0 0, expected 1 0 0.5"},
    {"EulerMismatch", "scene 0\nexpect Room euler \"0 45 0\"\n",
     "t.play:2: expect Room euler \"0 45 0\": found 0 90 0, expected 0 45 0"},
    {"FramesStepAndRunMoveInSimulatedTime",
     "scene 1\n"
     "frames 60\n"
     "expect Cart position 1 0 0\n"
     "step 0.5\n"
     "run 2\n"
     "expect Cart position 3 0 0\n"
     "step 1/60\n"
     "run 1\n"
     "expect Cart position 4 0 0\n",
     ""},
    {"FramesNegative", "frames -1\n", "t.play:1: frames -1: \"-1\" is not a number of frames"},
    {"StepZero", "step 0\n", "t.play:1: step 0: the frame time must be above 0 and at most 10 seconds, not 0"},
    // ---- object properties ----
    {"ObjectProperties",
     "scene 0\n"
     "expect Door active false\n"
     "expect Door tag Exit\n"
     "expect Room/Table layer 3\n"
     "expect Room/Table name Table\n"
     "expect-none Room/Sofa\n"
     "set Door active True\n"
     "set Door tag \"Front Door\"\n"
     "set Room/Table layer 7\n"
     "set Room/Lamp position 0 0 0\n"
     "set Room euler 0 0 0\n"
     "expect Door active true\n"
     "expect Door tag \"Front Door\"\n"
     "expect Room/Table layer 7\n"
     "expect Room/Lamp position 10 0 -10\n",
     ""},
    {"ActiveMismatch", "scene 0\nexpect Door active true\n",
     "t.play:2: expect Door active true: found False, expected True"},
    {"ExpectNoneFindsOne", "scene 0\nexpect-none Room/Lamp\n",
     "t.play:2: expect-none Room/Lamp: found an object there"},
    {"NoSuchObject", "scene 0\nexpect \"Room/Big Lamp\" active true\n",
     "t.play:2: expect \"Room/Big Lamp\" active true: no object \"Room/Big Lamp\""},
    {"UnknownProperty", "scene 0\nexpect Door colour red\n",
     "t.play:2: expect Door colour red: \"colour\" is neither CLASS.FIELD nor active, tag, layer, name, position or "
     "euler"},
    {"LayerOutOfRange", "scene 0\nset Door layer 32\n", "t.play:2: set Door layer 32: a layer is 0 to 31"},
    // ---- fields ----
    {"FieldsReadByType",
     "scene 1\n"
     "expect \"Bench/Gadget A\" Gadget.count 3\n"
     "expect \"Bench/Gadget A\" Gadget.speed 0.5\n"
     "expect \"Bench/Gadget A\" Gadget.speed 0.50009\n"
     "expect \"Bench/Gadget A\" Gadget.armed False\n"
     "expect \"Bench/Gadget A\" Gadget.label a\n"
     "expect \"Bench/Gadget A\" Gadget.size \"1 2\"\n"
     "expect \"Bench/Gadget A\" Gadget.offset 0 1 -0.866\n"
     "expect \"Bench/Gadget A\" Gadget.tint 1 0.5 0 1\n"
     "expect \"Bench/Gadget A\" Gadget.tint 1 0.5 0\n"
     "expect \"Bench/Gadget A\" Gadget.target \"Bench/Gadget B\"\n"
     "expect \"Bench/Gadget A\" Gadget.peer \"Bench/Gadget B\"\n"
     "expect \"Bench/Gadget A\" Gadget.data gadget_tuning\n"
     "expect \"Bench/Gadget A\" Gadget.list Bench \"Bench/Gadget B\"\n"
     "expect \"Bench/Gadget A\" Gadget.weights 0.25 10\n"
     "expect \"Bench/Gadget B\" Gadget.target none\n"
     "expect \"Bench/Gadget B\" Gadget.data none\n"
     "expect \"Bench/Gadget B\" Gadget.list\n",
     ""},
    {"SetThenExpect",
     "scene 1\n"
     "set \"Bench/Gadget A\" Gadget.count 7\n"
     "set \"Bench/Gadget A\" Gadget.speed -2.25\n"
     "set \"Bench/Gadget A\" Gadget.label \"two \\\"quoted\\\" words\"\n"
     "set \"Bench/Gadget A\" Gadget.offset \"1 2 3\"\n"
     "set \"Bench/Gadget A\" Gadget.target none\n"
     "set \"Bench/Gadget A\" Gadget.peer \"Bench/Gadget A\"\n"
     "set \"Bench/Gadget A\" Gadget.list Cart\n"
     "set \"Bench/Gadget A\" Gadget.data none\n"
     "expect \"Bench/Gadget A\" Gadget.count 7\n"
     "expect \"Bench/Gadget A\" Gadget.speed -2.25\n"
     "expect \"Bench/Gadget A\" Gadget.label \"two \\\"quoted\\\" words\"\n"
     "expect \"Bench/Gadget A\" Gadget.offset 1 2 3\n"
     "expect \"Bench/Gadget A\" Gadget.target none\n"
     "expect \"Bench/Gadget A\" Gadget.peer \"Bench/Gadget A\"\n"
     "expect \"Bench/Gadget A\" Gadget.list Cart\n"
     "expect \"Bench/Gadget A\" Gadget.data none\n",
     ""},
    {"IntMismatch", "scene 1\nexpect \"Bench/Gadget A\" Gadget.count 4\n",
     "t.play:2: expect \"Bench/Gadget A\" Gadget.count 4: found 3, expected 4"},
    {"FloatBeyondTolerance", "scene 1\nexpect \"Bench/Gadget A\" Gadget.speed 0.5002\n",
     "t.play:2: expect \"Bench/Gadget A\" Gadget.speed 0.5002: found 0.5, expected 0.5002"},
    {"VectorMismatch", "scene 1\nexpect \"Bench/Gadget A\" Gadget.offset 0 1 0.866\n",
     "t.play:2: expect \"Bench/Gadget A\" Gadget.offset 0 1 0.866: found 0 1 -0.866, expected 0 1 0.866"},
    {"ReferenceMismatch", "scene 1\nexpect \"Bench/Gadget A\" Gadget.target Bench\n",
     "t.play:2: expect \"Bench/Gadget A\" Gadget.target Bench: found Bench/Gadget B, expected Bench"},
    {"ArrayMismatch", "scene 1\nexpect \"Bench/Gadget A\" Gadget.list Bench\n",
     "t.play:2: expect \"Bench/Gadget A\" Gadget.list Bench: found Bench \"Bench/Gadget B\", expected Bench"},
    {"ResourceMismatch", "scene 1\nexpect \"Bench/Gadget A\" Gadget.data other_tuning\n",
     "t.play:2: expect \"Bench/Gadget A\" Gadget.data other_tuning: found gadget_tuning, expected other_tuning"},
    {"NoSuchComponent", "scene 0\nexpect Room Gadget.count 1\n",
     "t.play:2: expect Room Gadget.count 1: \"Room\" has no Gadget (it has no components)"},
    {"NoSuchClass", "scene 1\nexpect Cart Widget.count 1\n",
     "t.play:2: expect Cart Widget.count 1: no component class \"Widget\""},
    {"NoSuchField", "scene 1\nexpect Cart Mover.speed 1\n",
     "t.play:2: expect Cart Mover.speed 1: Mover has no field \"speed\" (its fields: velocity)"},
    {"BadValueForType", "scene 1\nset \"Bench/Gadget A\" Gadget.count many\n",
     "t.play:2: set \"Bench/Gadget A\" Gadget.count many: \"many\" is not an integer"},
    {"UnquotedBlanks", "scene 1\nset \"Bench/Gadget A\" Gadget.label two words\n",
     "t.play:2: set \"Bench/Gadget A\" Gadget.label two words: wants one word (a string), got 2: two words; quote a "
     "value that holds blanks"},
    {"TooFewNumbers", "scene 1\nset Cart Mover.velocity \"1 2\"\n",
     "t.play:2: set Cart Mover.velocity \"1 2\": wants 3 numbers, got 2"},
    {"ReferenceToMissingObject", "scene 1\nset \"Bench/Gadget A\" Gadget.peer Cart\n",
     "t.play:2: set \"Bench/Gadget A\" Gadget.peer Cart: object \"Cart\" has no Gadget"},
    {"MissingResource", "scene 1\nset \"Bench/Gadget A\" Gadget.data no_such_asset\n",
     "t.play:2: set \"Bench/Gadget A\" Gadget.data no_such_asset: assets \"no_such_asset\" cannot be loaded"},
    {"TemplateInstancesAreNamedAfterTheirTemplateUnlessNamed",
     "scene 1\n"
     "expect Crate tag Cargo\n"
     "expect Crate/Lid position 0 1 4\n"
     "expect Crate Gadget.label crate\n"
     "expect Crate Gadget.target Crate/Lid\n"
     "expect \"Spare Crate\" tag Spare\n"
     "expect \"Spare Crate\" Gadget.target \"Spare Crate/Lid\"\n",
     ""},
    // ---- operations ----
    {"CallEachArgumentKind",
     "scene 1\n"
     "call \"Bench/Gadget A\" Gadget.Arm\n"
     "expect \"Bench/Gadget A\" Gadget.armed true\n"
     "call \"Bench/Gadget A\" Gadget.Add 4\n"
     "expect \"Bench/Gadget A\" Gadget.count 7\n"
     "call \"Bench/Gadget A\" Gadget.SetSpeed 1.25\n"
     "expect \"Bench/Gadget A\" Gadget.speed 1.25\n"
     "call \"Bench/Gadget A\" Gadget.SetArmed False\n"
     "expect \"Bench/Gadget A\" Gadget.armed false\n"
     "call \"Bench/Gadget A\" Gadget.Aim Cart\n"
     "expect \"Bench/Gadget A\" Gadget.target Cart\n"
     "call \"Bench/Gadget B\" Gadget.Say \"hello there\"\n"
     "expect-log \"hello there\"\n",
     ""},
    {"CallUnknownOperation", "scene 1\ncall Cart Mover.Fly\n",
     "t.play:2: call Cart Mover.Fly: Mover has no operation \"Fly\" (its operations: none)"},
    {"CallArgumentToNoArgumentOperation", "scene 1\ncall \"Bench/Gadget A\" Gadget.Arm 3\n",
     "t.play:2: call \"Bench/Gadget A\" Gadget.Arm 3: Gadget.Arm takes no argument"},
    {"CallBadArgument", "scene 1\ncall \"Bench/Gadget A\" Gadget.Add 1.5\n",
     "t.play:2: call \"Bench/Gadget A\" Gadget.Add 1.5: \"1.5\" is not an integer"},
    {"CallWithoutClass", "scene 1\ncall Cart Fly\n", "t.play:2: call Cart Fly: wants CLASS.OPERATION, not \"Fly\""},
    // ---- log ----
    {"LogWindowMovesOnAtEachExpectLog",
     "scene 1\n"
     "call \"Bench/Gadget A\" Gadget.Say one\n"
     "call \"Bench/Gadget A\" Gadget.Say two\n"
     "expect-no-log three\n"
     "expect-log two\n"
     "expect-no-log one\n"
     "log three\n"
     "expect-log three\n",
     ""},
    {"ExpectLogMissing",
     "scene 1\ncall \"Bench/Gadget A\" Gadget.Say one\nexpect-log one\ncall \"Bench/Gadget A\" Gadget.Say two\n"
     "expect-log one\n",
     "t.play:5: expect-log one: the log has 1 line since the previous expect-log, the last: two"},
    {"ExpectNoLogPresent", "scene 1\nlog \"a b\"\nlog c\nexpect-no-log \"a b\"\n",
     "t.play:4: expect-no-log \"a b\": found it, line 1 of 2 since the previous expect-log"},
    // ---- waiting for a check ----
    {"WithinRunsFramesUntilTheCheckHoldsAndNoFurther",
     "scene 1\nwithin 5 expect Cart position 2 0 0\nexpect Cart position 2 0 0\nwithin 0 expect Cart position 2 0 0\n",
     ""},
    {"WithinFailsWithWhatTheCheckLastFound", "scene 1\nwithin 0.25 expect Cart position 2 0 0\n",
     "t.play:2: within 0.25 expect Cart position 2 0 0: still not so after 0.25 s: found 0.25 0 0, expected 2 0 0"},
    {"WithinNamesAnUnknownCommandBeforeAnythingRuns", "log ran\nwithin 1 fly away\n",
     "t.play:2: within 1 fly away: unknown command \"fly\""},
    {"WithinOfWithin", "within 1 within 1 frames 1\n",
     "t.play:1: within 1 within 1 frames 1: cannot wait on another within"},
    {"WithinTooLong", "within 3601 frames 1\n", "t.play:1: within 3601 frames 1: wants 0 to 3600 seconds, not 3601"},
    // ---- settings ----
    {"Settings", "expect-setting coins 5\nexpect-setting player \"Ana Lee\"\nexpect-setting missing absent\n", ""},
    {"SettingMismatch", "expect-setting coins 6\n", "t.play:1: expect-setting coins 6: found the integer 5"},
    {"SettingPresentNotAbsent", "expect-setting player absent\n",
     "t.play:1: expect-setting player absent: found the string \"Ana Lee\""},
    {"SettingAbsent", "expect-setting level 1\n",
     "t.play:1: expect-setting level 1: found nothing: the store holds no \"level\""},
    // ---- arguments and script shape ----
    {"CommentsAndBlankLines",
     "# a header\n\nscene 1   # the gadgets\n\t\nexpect \"Bench/Gadget A\" Gadget.label a # ok\n", ""},
    {"MissingArgument", "frames 1\nexpect-none\n",
     "t.play:2: expect-none: wants PATH (got 0 arguments; quote an argument that holds blanks)"},
    {"UnknownCommandFailsBeforeAnythingRuns", "log ran\nfly away\n", "t.play:2: fly away: unknown command \"fly\""},
    {"UnclosedQuoteFailsBeforeAnythingRuns", "log ran\nlog \"open\n", "t.play:2: the quote at column 5 is not closed"},
};

// The row names become test names, so a new row needs a unique one of letters, digits or
// underscores. Rows about the log depend on their order of lines: a successful expect-log moves
// the start of the search past the line it found, so after "two" was matched the earlier "one" no
// longer counts.
INSTANTIATE_TEST_SUITE_P(Table, ScriptCommands, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Tests that look at more than the final message, such as counters, the clock or the runner's own
// settings, which a table row cannot express.
class ScriptRunning : public ScriptTest {};

TEST_F(ScriptRunning, AFailureStopsTheScriptAtItsLine) {
  const auto r = run("scene 1\nexpect \"Bench/Gadget A\" Gadget.count 9\ncall \"Bench/Gadget A\" Gadget.Arm\n");
  EXPECT_EQ(r.line, 2);
  // The failing command counts as well: scene is the first and expect the second.
  EXPECT_EQ(r.commands, 2);
  // The gadget is read directly and not through another script. Gadget.Arm on the third line would
  // have set armed to true.
  auto* gadget = world->find("Bench/Gadget A")->getComponent<Gadget>();
  EXPECT_FALSE(gadget->armed) << "nothing after the failing line runs";
}

TEST_F(ScriptRunning, ABadLineLaterOnStopsTheScriptBeforeItsFirstFrame) {
  const auto r = run("frames 5\nlog fine\nframes\"\n");
  EXPECT_EQ(r.status, Status::Failed);
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ(r.commands, 0);
  EXPECT_EQ(world->clock().frame, 0);
}

TEST_F(ScriptRunning, CountsFramesAndCallsTheHookAfterEach) {
  app::ScriptRunner runner(*world, &settings);
  int hooked = 0;
  runner.setFrameHook([&] { return ++hooked < 5; });
  const auto r = runner.runText("scene 1\nframes 3\nrun 1\nlog unreachable\n", "t.play");
  EXPECT_EQ(hooked, 5);
  // A stop asked for by the hook is told apart from a failure, though the result still carries a
  // line and a message.
  EXPECT_EQ(r.status, Status::Stopped);
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ(r.frames, 5);
  EXPECT_EQ(r.message, "t.play:3: stopped before the script ended");
}

TEST_F(ScriptRunning, AddedCommandsGetTheirArgumentsAndCanFail) {
  app::ScriptRunner runner(*world, &settings);
  // The handler writes into this variable by reference, so the words can be compared after the
  // script has ended.
  std::vector<app::ScriptWord> seen;
  runner.addCommand("wave", [&](const app::ScriptArgs& args, app::ScriptContext& ctx) {
    seen = args;
    // A handler reports wrong arguments itself. The runner puts the file, the line and the command
    // in front of its text.
    if (args.size() != 2) ctx.fail("wants two, found " + std::to_string(args.size()));
    ctx.runFrames(2);
  });
  // A name can be added once. The second try throws and must leave the first handler in place, as
  // the script below still reaches it.
  EXPECT_THROW(runner.addCommand("wave", [](const app::ScriptArgs&, app::ScriptContext&) {}), std::logic_error);
  auto r = runner.runText("wave \"Start Button\" none\n", "t.play");
  EXPECT_TRUE(r.passed()) << r.message;
  // The command's own name is not among the arguments. Each word also tells whether it was quoted,
  // so a handler can tell the bare word none from a quoted one.
  EXPECT_EQ(seen, (std::vector<app::ScriptWord>{{"Start Button", true}, {"none", false}}));
  // Frames that a handler runs through its context count in the result like those of the built-in
  // commands.
  EXPECT_EQ(r.frames, 2);
  r = runner.runText("\nwave once\n", "t.play");
  EXPECT_EQ(r.message, "t.play:2: wave once: wants two, found 1");
}

TEST_F(ScriptRunning, ExceptionsFromAHandlerFailTheCommand) {
  app::ScriptRunner runner(*world, &settings);
  // An exception that a handler lets out must not leave the runner. It becomes a failure of that
  // command, marked with "error:", which a failure reported through the context does not have.
  runner.addCommand("explode", [](const app::ScriptArgs&, app::ScriptContext&) { throw std::runtime_error("boom"); });
  EXPECT_EQ(runner.runText("explode\n", "t.play").message, "t.play:1: explode: error: boom");
}

TEST_F(ScriptRunning, MissingFileFails) {
  app::ScriptRunner runner(*world, &settings);
  const auto r = runner.runFile("/nonexistent/x.play");
  EXPECT_EQ(r.status, Status::Failed);
  // No line was read, so the message holds the path without a line number.
  EXPECT_EQ(r.message, "/nonexistent/x.play: the script cannot be opened");
}

}  // namespace
}  // namespace renovo::test
