// Console variables: values from text, float and integer, bounds, change
// callbacks, the console line, archiving, and the catalogue.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/File.h"
#include "core/Log.h"
#include "core/TestFolders.h"

namespace {

// Shared by the whole test program. The archive tests depend on it, since a file opened for
// writing by bare name lands in its user folder, where ArchivedBlock reads the bytes back.
TestFolders g_folders;

// Notes each change as "previous->current". The vector is borrowed and not owned, so it has to
// outlive any variable that can still call the recorder.
struct Recorder : CConsoleVarCallback {
    std::vector<std::wstring>* calls;
    explicit Recorder(std::vector<std::wstring>* c) : calls(c) {}
    void OnChanged(CConsoleVar* v, const CString& previous) override {
        // The variable is asked for its text during the call, so the right half shows that the new
        // value is already stored when the callback runs. A null variable would show as "?".
        calls->push_back(std::wstring(previous.c_str()) + L"->" + (v ? v->GetString().c_str() : L"?"));
    }
};

// Built during static initialisation, like the catalogue.
std::vector<std::wstring> g_staticCalls;
// Has to stay below g_staticCalls: globals of one source file are built in order of definition,
// and this constructor already runs the callback, which pushes into that vector.
CConsoleVar g_watched(L"testWatched", 0, L"7", nullptr, false, 0, false, 0, new Recorder(&g_staticCalls));

// Takes the last line from the pending log text, without its closing newline, or gives an empty
// string when nothing is pending. The text is expected to end in a newline.
std::wstring LastLogLine() {
    std::wstring p = CLog::Get().PendingText().c_str();
    if (p.empty()) return p;
    size_t end = p.size() - 1;
    size_t start = p.rfind(L'\n', end - 1);
    // For "a\nb\n", end is 3 and the search from index 2 finds the newline at 1, so one character
    // from index 2 is taken: "b". With a single line there is no earlier newline, and the text is
    // taken from index 0.
    return p.substr(start == std::wstring::npos ? 0 : start + 1, end - (start == std::wstring::npos ? 0 : start + 1));
}

TEST(ConsoleVar, CallbackRunsOnceDuringStaticInitialisation) {
    // ASSERT, as the next line indexes the vector. The single entry also shows that nothing has
    // set g_watched since, so no test may change that variable.
    ASSERT_EQ(g_staticCalls.size(), 1u);
    EXPECT_EQ(g_staticCalls[0], L"->7");  // empty previous text
}

TEST(ConsoleVar, SetFromTextFloatAndInteger) {
    // After name, flags, text and help come the bounds in pairs, a switch and then its value: here
    // a minimum of 0 and a maximum of 1.
    CConsoleVar v(L"testUnit", 0, L"0", nullptr, true, 0.0f, true, 1.0f);
    struct Case {
        const wchar_t* text;
        const wchar_t* stored;
        float f;
        int i;
    } cases[] = {
        {L"5", L"1.000000", 1.0f, 1},     {L"0.5", L"0.5", 0.5f, 0},    {L"0.50", L"0.50", 0.5f, 0},
        {L"-3", L"0.000000", 0.0f, 0},    {L"junk", L"junk", 0.0f, 0},  {L"0.9f", L"0.9f", 0.9f, 0},
        {L" 1", L" 1", 1.0f, 1},
    };
    // Text within bounds is stored just as typed, so "0.50" keeps its last zero. Text out of
    // bounds is replaced by the clamped number with six decimals: "5" becomes 1 and is stored as
    // "1.000000". "junk" counts as 0, which is within bounds, so the word itself stays. The
    // integer drops the fraction, so "0.9f" gives 0.
    for (const Case& c : cases) {
        v.SetString(c.text);
        EXPECT_STREQ(v.GetString().c_str(), c.stored) << c.text;
        EXPECT_FLOAT_EQ(v.GetFloat(), c.f) << c.text;
        EXPECT_EQ(v.GetInt(), c.i) << c.text;
    }
    // A float has no typed text to keep, so the text is made from the number with six decimals.
    v.SetFloat(0.25f);
    EXPECT_STREQ(v.GetString().c_str(), L"0.250000");
    v.SetInt(3);  // clamped to 1, the text from the integer
    EXPECT_STREQ(v.GetString().c_str(), L"1");
    EXPECT_FLOAT_EQ(v.GetFloat(), 1.0f);

    // Null for the text means an empty string, and a variable without help answers with the
    // placeholder that the catalogue rows below also expect.
    CConsoleVar free(L"testFree", 0, nullptr);
    EXPECT_STREQ(free.GetString().c_str(), L"");
    EXPECT_STREQ(free.GetHelp(), L"<no usage text>");
    // The conversion cuts toward zero. Rounding down or to nearest would give -3.
    free.SetString(L"-2.7");
    EXPECT_EQ(free.GetInt(), -2);
    free.SetString(L"1e10");  // no bounds: the platform conversion
    // INT_MIN is what x86 gives for a float too large for an int. With a bound in place the same
    // text saturates instead, as the next test shows.
    EXPECT_EQ(free.GetInt(), INT_MIN);
}

TEST(ConsoleVar, IntegerNeverEscapesItsBounds) {
    // With just a minimum, a large value must still not come out below it. A bare conversion would
    // turn 1e10 into INT_MIN, far under the minimum of 1, so the integer has to stop at INT_MAX.
    CConsoleVar v(L"testMinOnly", 0, L"3", nullptr, true, 1.0f, false, 0.0f);
    // "2147483648" is one above INT_MAX, the nearest case. "1e39" is beyond the largest float,
    // about 3.4e38, so it also covers infinity.
    for (const wchar_t* text : {L"1e10", L"3e9", L"1e39", L"2147483648"}) {
        v.SetString(text);
        EXPECT_EQ(v.GetInt(), INT_MAX) << text;
    }
    // NaN compares false with any bound, so a plain less-than test would let it through. The check
    // asks just that the integer respects the minimum, not for a particular value.
    v.SetFloat(NAN);
    EXPECT_GE(v.GetInt(), 1);
    CConsoleVar w(L"testMaxOnly", 0, L"0", nullptr, false, 0.0f, true, 10.0f);
    // There is no minimum here, so the lowest int is a proper result for -1e10, while 1e10 stops
    // at the maximum of 10.
    w.SetString(L"-1e10");
    EXPECT_EQ(w.GetInt(), INT_MIN);
    w.SetString(L"1e10");
    EXPECT_EQ(w.GetInt(), 10);
    // A fractional minimum leaves in-range values alone.
    CConsoleVar fade(L"testFade", 0, L"1.0", nullptr, true, 0.001f, false, 0.0f);
    // The two views differ on purpose. As an integer 0 is accepted against a minimum of 0.001, so
    // text and integer stay 0, but the float is raised to 0.001, which keeps a fade time that is
    // used as a divisor away from zero.
    fade.SetInt(0);
    EXPECT_STREQ(fade.GetString().c_str(), L"0");
    EXPECT_FLOAT_EQ(fade.GetFloat(), 0.001f);
    EXPECT_EQ(fade.GetInt(), 0);
}

TEST(ConsoleVar, CallbacksGetThePreviousText) {
    // Declared before the variable, so it is destroyed after it and the recorder's pointer stays
    // good for the variable's whole life.
    std::vector<std::wstring> calls;
    CConsoleVar v(L"testCb", 0, L"1");
    CConsoleVarCallback* cb = new Recorder(&calls);
    v.SetCallback(cb);  // runs at once with the current text as previous
    v.SetCallback(cb);  // the same callback: no call
    v.SetString(L"2");
    v.SetString(L"2");  // every set calls, also without a change
    v.SetFloat(0.5f);
    // Taking the callback away makes no call itself, and the later set to "3" leaves no entry.
    v.SetCallback(nullptr);
    v.SetString(L"3");
    // Four entries from seven steps: one for attaching, two for the text sets and one for the
    // float. The repeated attach, the removal and the last set add none.
    std::vector<std::wstring> expected = {L"1->1", L"1->2", L"2->2", L"2->0.500000"};
    EXPECT_EQ(calls, expected);
}

TEST(ConsoleVar, ConsoleLinePrintsOrSets) {
    std::vector<std::wstring> calls;
    CConsoleVar v(L"testLine", 0, L"4", nullptr, false, 0, false, 0, new Recorder(&calls));
    // Construction has already recorded "->4". Without this the check below that no setter ran
    // would fail.
    calls.clear();
    CCommandArgs args;
    // A name alone prints the variable. It is typed in capitals, yet the log shows the name as it
    // was defined, so lookup ignores case and printing uses the stored name.
    args.Tokenize(L"TESTLINE");
    EXPECT_TRUE(CConsoleVar::Command(args));
    EXPECT_EQ(LastLogLine(), L"testLine  \"4\" : \"4\"");
    // SetString calls back even for equal text, so the empty list proves that the console line
    // compares first. Tokens after the value are ignored.
    args.Tokenize(L"testline 4 extra");  // same text: no setter runs
    EXPECT_TRUE(CConsoleVar::Command(args));
    EXPECT_TRUE(calls.empty());
    args.Tokenize(L"testline 9 extra");
    EXPECT_TRUE(CConsoleVar::Command(args));
    EXPECT_EQ(v.GetInt(), 9);
    // False means that the first token names no variable. It is the lookup's answer and says
    // nothing about the value.
    args.Tokenize(L"noSuchVariable 1");
    EXPECT_FALSE(CConsoleVar::Command(args));

    // Printing a catalogue variable by the same path. The expected "0" holds as long as no test
    // leaves this variable changed.
    args.Tokenize(L"consoleNotifyDraw");
    CConsoleVar::Command(args);
    EXPECT_EQ(LastLogLine(), L"consoleNotifyDraw  \"0\" : \"0\"");
}

TEST(ConsoleVar, NewestFirstList) {
    // The order of these two lines is what is tested: a new variable goes to the head of the list.
    // Building another one before the checks would take the head from b.
    CConsoleVar a(L"testOlder", 0, L"1");
    CConsoleVar b(L"testNewer", 0, L"1");
    EXPECT_EQ(CConsoleVar::GetListHead(), &b);
    EXPECT_EQ(b.GetNext(), &a);
    // Lookup finds a variable that is not at the head, ignoring case, and gives null for a name
    // that is not in the list.
    EXPECT_EQ(CConsoleVar::Find(L"TESTOLDER"), &a);
    EXPECT_EQ(CConsoleVar::Find(L"missing"), nullptr);
}

// One expected variable. The min and max fields count just when their flags are set; otherwise the
// 0 in them is filler and is not compared.
struct CatalogueRow {
    CConsoleVar* var;
    const wchar_t* name;
    const wchar_t* value;
    bool archived;
    bool hasMin;
    float min;
    bool hasMax;
    float max;
    const wchar_t* help;
};

// The rows stand in the order in which the variables are built, and the link check and the archive
// order both rest on that. The value column is the exact default text, so "0.9f" and "1.0" may not
// be tidied. A new variable needs a row at its own place and a new count in the test below.
const CatalogueRow kCatalogue[] = {
    {&cv_achievementNotifyTime, L"achievementNotifyTime", L"8.0", false, true, 0, false, 0, L"Number of seconds achievement notifies are drawn at full alpha."},
    {&cv_achievementFadeTime, L"achievementFadeTime", L"1.0", false, true, 0.001, false, 0, L"Fade time for achievement notifies, in seconds."},
    {&cv_achievementAnimateNotify, L"achievementAnimateNotify", L"1", false, true, 0, true, 1, L"If true, animate the achievemet notify from offscreen."},
    {&cv_drawFeedingGlow, L"drawFeedingGlow", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_drawSparkles, L"drawSparkles", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_sparkleFullSize, L"sparkleFullSize", L"21", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_sparkleNoneSize, L"sparkleNoneSize", L"16", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_fancyStars, L"fancyStars", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_levelVignetteRad, L"levelVignetteRad", L"1.7", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_levelVignette, L"levelVignette", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_fullscreen, L"fullscreen", L"0", true, false, 0, false, 0, L"<no usage text>"},
    {&cv_renderLOD, L"renderLOD", L"0", true, true, 0, true, 2, L"<no usage text>"},
    {&cv_rampStart, L"rampStart", L"0.15", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_rampSpeed, L"rampSpeed", L"1.0", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_zoomRampSpeed, L"zoomRampSpeed", L"1.0", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_orbitSamples, L"orbitSamples", L"200", false, true, 2, true, 1000, L"<no usage text>"},
    {&cv_drawSizeGoal, L"drawSizeGoal", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_drawBlobs, L"drawBlobs", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_drawLevelGeometry, L"drawLevelGeometry", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_drawStars, L"drawStars", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_drawParticles, L"drawParticles", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_drawScore, L"drawScore", L"0", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_drawVignette, L"drawVignette", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_vignetteXRad, L"vignetteXRad", L"0.8", false, true, 0.5, false, 0, L"<no usage text>"},
    {&cv_vignetteYRad, L"vignetteYRad", L"0.8", false, true, 0.5, false, 0, L"<no usage text>"},
    {&cv_grainLayers, L"grainLayers", L"0", false, true, 0, true, 2, L"<no usage text>"},
    {&cv_grainAlpha, L"grainAlpha", L"0.3", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_grainWrap, L"grainWrap", L"300", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_dropShadowAlpha, L"dropShadowAlpha", L"1.0", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_zoomSmoothness, L"zoomSmoothness", L"0.9f", false, true, 0, true, 0.999, L"<no usage text>"},
    {&cv_maxZoomSpeed, L"maxZoomSpeed", L"0.25f", false, true, 0.01, false, 0, L"<no usage text>"},
    {&cv_tooltipTime, L"tooltipTime", L"0.75f", false, true, 0, false, 0, L"<no usage text>"},
    {&cv_menuNoiseOctave, L"menuNoiseOctave", L"2", false, true, 1, true, 30, L"<no usage text>"},
    {&cv_menuNoiseFreq, L"menuNoiseFreq", L"0.0018", false, true, 0, false, 0, L"<no usage text>"},
    {&cv_menuNoiseOfs, L"menuNoiseOfs", L"0.0", false, true, 0, false, 0, L"<no usage text>"},
    {&cv_menuNoiseGain, L"menuNoiseGain", L"20.0", false, true, 0, false, 0, L"<no usage text>"},
    {&cv_menuRolloverLock, L"menuRolloverLock", L"1", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_menuNoiseEnabled, L"menuNoiseEnabled", L"1", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_menuFloatFonts, L"menuFloatFonts", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_drawSplats, L"drawSplats", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_menuUnlockAnimTime, L"menuUnlockAnimTime", L"5", false, true, 0.001, false, 0, L"<no usage text>"},
    {&cv_menuRoundRollovers, L"menuRoundRollovers", L"0", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_menuExpandingRollovers, L"menuExpandingRollovers", L"0", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_menuRolloversOnTop, L"menuRolloversOnTop", L"0", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_splatAlpha, L"splatAlpha", L"0.7", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_splatRad, L"splatRad", L"300", false, true, 0, false, 0, L"<no usage text>"},
    {&cv_ss_MusicGain, L"ss_MusicGain", L"1.0", true, true, 0, true, 1, L"<no usage text>"},
    {&cv_ss_EffectsGain, L"ss_EffectsGain", L"1.0", true, true, 0, true, 1, L"<no usage text>"},
    {&cv_drawHUD, L"drawHUD", L"1", true, true, 0, true, 1, L"<no usage text>"},
    {&cv_drawOrbit, L"drawOrbit", L"0", true, true, 0, true, 1, L"<no usage text>"},
    {&cv_vsync, L"vsync", L"0", true, true, 0, true, 1, L"<no usage text>"},
    {&cv_scoreGraphSize, L"scoreGraphSize", L"300", false, true, 100, false, 0, L"<no usage text>"},
    {&cv_scoreSqrt, L"scoreSqrt", L"0", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_scoreDrawClusters, L"scoreDrawClusters", L"0", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_scoreDrawPoints, L"scoreDrawPoints", L"1", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_scoreDrawAllPlayers, L"scoreDrawAllPlayers", L"1", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_scoreCurveAlpha, L"scoreCurveAlpha", L"0.1", false, true, 0, true, 1, L"<no usage text>"},
    {&cv_promptFullscreenOnStartup, L"promptFullscreenOnStartup", L"1", true, false, 0, false, 0, L"<no usage text>"},
    {&cv_promptAllowUpdatesOnStartup, L"promptAllowUpdatesOnStartup", L"1", true, false, 0, false, 0, L"<no usage text>"},
    {&cv_allowAutoUpdates, L"allowAutoUpdates", L"1", true, false, 0, false, 0, L"<no usage text>"},
    {&cv_displayDepth, L"displayDepth", L"32", true, false, 0, false, 0, L"<no usage text>"},
    {&cv_useCloud, L"useCloud", L"1", false, false, 0, false, 0, L"<no usage text>"},
    {&cv_soundLengths, L"soundLengths", L"2.0", false, true, 0, false, 0, L"<no usage text>"},
    {&cv_scoreClusters, L"scoreClusters", L"3", false, true, 1, false, 0, L"<no usage text>"},
    {&cv_consoleSize, L"consoleSize", L"0.5", false, true, 0.1, true, 1, L"Controls the size of the console, in screen percentage"},
    {&cv_consoleNotifyTime, L"consoleNotifyTime", L"5.0", false, false, 0, false, 0, L"Number of seconds before notify lines begin fading"},
    {&cv_consoleNotifyDraw, L"consoleNotifyDraw", L"0", false, false, 0, false, 0, L"Flag indicating whether notify lines are drawn"},
};

TEST(Catalogue, EveryVariableAsDefined) {
    // Guards the link loop further down, which uses the same number as its limit. ASSERT stops the
    // test before that loop could index past the table.
    ASSERT_EQ(sizeof(kCatalogue) / sizeof(kCatalogue[0]), 67u);
    for (const CatalogueRow& r : kCatalogue) {
        CConsoleVar* v = r.var;
        // The same checks run for each row, so the trace puts the variable's name into a failure
        // message.
        SCOPED_TRACE(std::string(CString(r.name).ToUTF8()));
        EXPECT_STREQ(v->GetName(), r.name);
        // Also catches two variables sharing a name, in whatever case: the lookup can return one
        // of them, so the other's row fails.
        EXPECT_EQ(CConsoleVar::Find(r.name), v);
        // The default is compared, not the current text, so a value set elsewhere does not matter
        // here.
        EXPECT_STREQ(v->GetDefault(), r.value);
        EXPECT_EQ((v->GetFlags() & CVAR_ARCHIVE) != 0, r.archived);
        EXPECT_EQ(v->HasMinimum(), r.hasMin);
        EXPECT_EQ(v->HasMaximum(), r.hasMax);
        if (r.hasMin) {
            EXPECT_FLOAT_EQ(v->GetMinimum(), r.min);
        }
        if (r.hasMax) {
            EXPECT_FLOAT_EQ(v->GetMaximum(), r.max);
        }
        EXPECT_STREQ(v->GetHelp(), r.help);
    }
    // Built in table order, so each links in front of the one before it.
    for (size_t i = 1; i < 67; ++i) EXPECT_EQ(kCatalogue[i].var->GetNext(), kCatalogue[i - 1].var);
    // The f at the end stays in the text although the number is read without it.
    EXPECT_STREQ(cv_zoomSmoothness.GetString().c_str(), L"0.9f");
    EXPECT_FLOAT_EQ(cv_zoomSmoothness.GetFloat(), 0.9f);
    EXPECT_EQ(cv_displayDepth.GetInt(), 32);

    // Clamping as the catalogue's bounds say; put back afterwards.
    cv_menuNoiseOctave.SetString(L"50");
    // The maximum is 30, so 50 comes down to it. The two that follow come up to their minimum: 10
    // to 100, and 1 to 2.
    EXPECT_EQ(cv_menuNoiseOctave.GetInt(), 30);
    cv_scoreGraphSize.SetString(L"10");
    EXPECT_EQ(cv_scoreGraphSize.GetInt(), 100);
    cv_orbitSamples.SetString(L"1");
    EXPECT_EQ(cv_orbitSamples.GetInt(), 2);
    cv_menuNoiseOctave.SetString(L"2");
    cv_scoreGraphSize.SetString(L"300");
    cv_orbitSamples.SetString(L"200");
}

// Writes the archived variables to Config.cfg in the user folder and returns the raw bytes.
// Callers use either half: one compares the bytes, the other needs just the file for exec. EXPECT
// is used because a gtest ASSERT cannot stand in a function that returns a value.
std::string ArchivedBlock() {
    CTextFile file;
    EXPECT_TRUE(file.OpenWrite(L"Config.cfg"));
    CConsoleVar::WriteArchived(file);
    // The bytes are read back through another handle, so the file has to be closed first; text
    // still held in a buffer would be missing.
    file.Close();
    return TestFolders::ReadBytes(g_folders.user + "Config.cfg");
}

TEST(Catalogue, ArchivedVariablesWrittenNewestFirst) {
    // The eleven rows marked as archived, in reverse table order. The block holds current values,
    // so it matches just while they have their defaults, which is why tests that change them put
    // them back.
    EXPECT_EQ(ArchivedBlock(),
              "/////////////////////////\r\n// variables\r\n\r\n"
              "displayDepth \"32\"\r\nallowAutoUpdates \"1\"\r\npromptAllowUpdatesOnStartup \"1\"\r\n"
              "promptFullscreenOnStartup \"1\"\r\nvsync \"0\"\r\ndrawOrbit \"0\"\r\ndrawHUD \"1\"\r\n"
              "ss_EffectsGain \"1.0\"\r\nss_MusicGain \"1.0\"\r\nrenderLOD \"0\"\r\nfullscreen \"0\"\r\n");
}

TEST(Catalogue, ArchiveReadBackByExecGivesTheSameValues) {
    // The four cover different kinds of text: a typed number, a number formatted from a float,
    // words with blanks and an accent, and characters that mean something to the command parser.
    // The last is stored unchanged because it counts as 0, within vsync's bounds.
    cv_displayDepth.SetString(L"16");
    cv_ss_MusicGain.SetFloat(0.25f);
    cv_fullscreen.SetString(L"caf\u00e9 au lait");  // any text, blanks included
    cv_vsync.SetString(L"a\"b;quit");                // a quote cannot break out
    ArchivedBlock();
    // Copies, taken before the resets below, so the later comparison is with the text that was
    // archived.
    const CString depth = cv_displayDepth.GetString(), gain = cv_ss_MusicGain.GetString();
    // Back to the defaults first. Otherwise the checks would pass even if exec changed nothing.
    cv_displayDepth.SetString(L"32");
    cv_ss_MusicGain.SetString(L"1.0");
    cv_fullscreen.SetString(L"0");
    cv_vsync.SetString(L"0");

    CCommandController controller;
    // This just queues the line; the file is read when Execute runs.
    ASSERT_TRUE(controller.AddText(L"exec Config.cfg install\n"));
    controller.Execute();
    EXPECT_TRUE(cv_displayDepth.GetString().Equals(depth));
    EXPECT_EQ(cv_displayDepth.GetInt(), 16);
    EXPECT_TRUE(cv_ss_MusicGain.GetString().Equals(gain));
    EXPECT_FLOAT_EQ(cv_ss_MusicGain.GetFloat(), 0.25f);
    EXPECT_STREQ(cv_fullscreen.GetString().c_str(), L"caf\u00e9 au lait");
    // The quote is lost in the round trip, but the semicolon stays inside the value, so "quit"
    // comes back as text and does not become a command.
    EXPECT_STREQ(cv_vsync.GetString().c_str(), L"ab;quit");
    // Nothing is left waiting: the lines that exec brought in were run in the same call.
    EXPECT_EQ(controller.GetBufferUsed(), 0);

    // The defaults again, as the other archive test expects them in whatever order the tests run.
    cv_displayDepth.SetString(L"32");
    cv_ss_MusicGain.SetString(L"1.0");
    cv_fullscreen.SetString(L"0");
    cv_vsync.SetString(L"0");
}

TEST(Toggle, FlipsIntegersAndSkipsUnknownNames) {
    CConsoleVar v(L"testToggle", 0, L"3");
    CCommandController controller;
    // Two lines are queued but not run yet. The unknown name stands after a good one, and the
    // second line names the same variable twice in different case.
    controller.AddText(L"toggle testToggle noSuchVar\ntoggle TESTTOGGLE testToggle\n");
    // Runs at once, ahead of the queued lines: 3 is not zero, so it becomes 0. Had the queue run
    // first, the result would differ.
    controller.ExecuteLine(L"toggle testToggle");
    EXPECT_STREQ(v.GetString().c_str(), L"0");
    controller.Execute();
    EXPECT_STREQ(v.GetString().c_str(), L"1");  // 0 -> 1, then 1 -> 0 -> 1
    // Without a name, toggle changes nothing and logs its usage text, here the same placeholder
    // that a variable without help gives.
    controller.ExecuteLine(L"toggle");
    EXPECT_EQ(LastLogLine(), L"<no usage text>");
}

}  // namespace
