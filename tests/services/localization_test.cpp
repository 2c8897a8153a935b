// The text table: choosing the language column, the lines a spreadsheet or a
// hand edit can produce, lookups and their warnings, and the shipped table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/HeadlessRuntime.h"
#include "services/Localization.h"
#include "services/LocalizationTable.h"
#include "services/LogLines.h"

using Darts::Localization;
using Darts::LocalizationTable;

namespace {

// Covers three layers: parsing tab-separated text with LocalizationTable, lookups through the
// Localization singleton, and filling numbered placeholders. The parser cases hand their text
// straight to Parse and need no runtime. The singleton cases first write a table file into a
// folder of their own, start a HeadlessRuntime on that folder, set the system language and then
// call Get. Warnings are part of the result, so the fixtures collect log lines next to the values.
// The last case parses the shipped resource once per language and compares the two tables row by
// row.
const char* const TABLE =
    "KEY\tEnglish\tGerman\n"
    "ok\tOK\tOK\n"
    "youWon\tYou won!\tGewonnen!\n"
    "twoLines\tfirst\\nsecond\terste\\nzweite\n";

// The console switch is a static setting that outlives the fixture, so TearDown turns it back on
// for whatever runs next. The log member still captures lines while the console is off.
class QuietLog : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }
    void TearDown() override { Engine::Log::SetConsole(true); }
    LogLines log;
};

using LocalizationTableTest = QuietLog;

// Columns are counted with the key column as 0. For "KEY, German, English" and French the answer
// is therefore 2, the place of English in that header, and 0 means that neither the wanted
// language nor English was found.
TEST_F(LocalizationTableTest, ChoosesTheDeviceLanguageElseEnglish) {
    struct Case {
        const char* header;
        const char* language;
        int column;
    };
    const Case cases[] = {
        {"KEY\tEnglish\tGerman", "German", 2},
        {"KEY\tenglish\tgerman", "GERMAN", 2},        // names compare without case
        {"KEY\tEnglish\tGerman", "Japanese", 1},      // no column: English
        {"KEY\tGerman\tEnglish", "French", 2},
        {"KEY\tGerman\tGerman", "German", 2},         // the last match wins
        {"KEY\tGerman\tFrench", "Japanese", 0},       // no English at all: the keys
        {"KEY\tEnglish \tGerman\r", "German", 2},     // stray blanks and CR around names
    };
    for (const Case& c : cases) {
        // The header gets a line break and one filled row, so the case ending in a carriage return
        // is read as a CRLF line.
        const auto table = LocalizationTable::Parse(std::string(c.header) + "\nk\ta\tb\n", c.language);
        EXPECT_EQ(table.LanguageIndex(), c.column) << c.header << " / " << c.language;
    }
}

TEST_F(LocalizationTableTest, ReadsWhatEditorsAndSpreadsheetsWrite) {
    const std::string text =
        "\xEF\xBB\xBFKEY\tEnglish\tGerman\r\n"
        "ok\tOK\tOK\r\n"
        "quoted\t\"a\tb \"\"c\"\"\"\t\"x\ty\"\r\n"
        "untranslated\tOnly English\t\r\n"
        "short\tEnglish only\r\n"
        "onlyKey\r\n"
        "\tno key\tkein Schlüssel\n"
        "broken\t\"open\tzu\n"
        "ok\tOK again\tNochmal OK\n"
        "\n";
    const auto table = LocalizationTable::Parse(text, "German");
    ASSERT_EQ(table.LanguageIndex(), 2);
    ASSERT_NE(table.Find("ok"), nullptr);
    EXPECT_EQ(*table.Find("ok"), "Nochmal OK");  // a later line replaces an earlier one
    EXPECT_EQ(*table.Find("quoted"), "x\ty");
    // An empty German cell and a row that ends before the German column both fall back to the
    // English text.
    EXPECT_EQ(*table.Find("untranslated"), "Only English");
    EXPECT_EQ(*table.Find("short"), "English only");
    // The tab after the unclosed quote still separates fields, so the German column holds "zu" and
    // the row is kept despite its warning.
    EXPECT_EQ(*table.Find("broken"), "zu");
    EXPECT_EQ(table.Find("onlyKey"), nullptr);
    EXPECT_EQ(table.Find(""), nullptr);
    // The five keys are ok, quoted, untranslated, short and broken. The repeated "ok" counts once,
    // and the rows without a key or without any text add nothing.
    EXPECT_EQ(table.Size(), 5u);

    EXPECT_TRUE(log.Has("LOCA KEY [untranslated] HAS NO GERMAN TEXT, USING ENGLISH"));
    EXPECT_TRUE(log.Has("LOCA LINE 6 SKIPPED: TOO FEW COLUMNS FOR [onlyKey]"));
    EXPECT_TRUE(log.Has("LOCA LINE 7 SKIPPED: NO KEY"));
    EXPECT_TRUE(log.Has("LOCA LINE 8 HAS AN UNCLOSED QUOTE"));
    EXPECT_TRUE(log.Has("LOCA KEY [ok] REPEATED ON LINE 9"));
}

// A quote has a special meaning at the start of a field, where it lets the field contain tabs and
// doubled quotes. Without a closing quote the field is split as plain text, keeps its opening
// quote, and the line is flagged as malformed.
TEST_F(LocalizationTableTest, SplitsQuotedFieldsLikeASpreadsheet) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
        bool malformed;
    };
    const Case cases[] = {
        {"a\tb\tc", {"a", "b", "c"}, false},
        {"a\t\tc\t", {"a", "", "c", ""}, false},
        {"\"a\tb\"\tc", {"a\tb", "c"}, false},
        {"k\t\"say \"\"hi\"\"\"", {"k", "say \"hi\""}, false},
        {"k\t\"q\"tail\tz", {"k", "qtail", "z"}, false},
        {"k\t\"open\tnext", {"k", "\"open", "next"}, true},
        {"k\tsay \"hi\"", {"k", "say \"hi\""}, false},  // quotes inside a field are plain text
    };
    for (const Case& c : cases) {
        // The flag is an output parameter, so it starts fresh per case; a true from the unclosed
        // quote must not reach the next line's check.
        bool malformed = false;
        EXPECT_EQ(LocalizationTable::SplitFields(c.line, malformed), c.fields) << c.line;
        EXPECT_EQ(malformed, c.malformed) << c.line;
    }
}

TEST_F(LocalizationTableTest, EmptyTextLeavesEveryKeyUnknown) {
    // The input is a byte order mark and nothing else. Once it is skipped there is no header left,
    // which is logged rather than treated as a table with zero rows.
    const auto table = LocalizationTable::Parse("\xEF\xBB\xBF", "English");
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_TRUE(log.Has("LOCA TABLE HAS NO LANGUAGE LINE"));
}

// The singleton over a table in an asset folder of the test's own.
class LocalizationTest : public QuietLog {
protected:
    // The folder carries the test's name so that tests running side by side in separate processes
    // do not share a table file. The running test is already known when the fixture's members are
    // initialised.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("loca-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Engine::HeadlessRuntime> rt;

    // Passing a null table writes no file, which sets up the missing resource. The language must
    // be set before the first lookup, because a later change no longer affects the texts.
    void Start(const std::string& language, const char* table = TABLE) {
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the runtime starts. Binary mode keeps the line ends as written on every platform.
        if (table) std::ofstream(dir / "localization.tsv", std::ios::binary) << table;
        Engine::RuntimeOptions options;
        options.dataDir = options.assetDir = dir.string();
        rt = std::make_unique<Engine::HeadlessRuntime>(options);
        rt->App().SetSystemLanguage(language);
    }
    // The runtime goes first because the folder is its data and asset directory; then the folder
    // is deleted and the base fixture restores the console.
    void TearDown() override {
        rt.reset();
        std::filesystem::remove_all(dir);
        QuietLog::TearDown();
    }
};

TEST_F(LocalizationTest, LooksUpInTheDeviceLanguageWithLineBreaks) {
    Start("German");
    EXPECT_EQ(Localization::Get("youWon"), "Gewonnen!");
    // In the table the break is written as a backslash followed by an n, two characters; the
    // lookup returns a real line feed.
    EXPECT_EQ(Localization::Get("twoLines"), "erste\nzweite");
    EXPECT_EQ(Engine::Instance<Localization>()->LanguageIndex(), 2);
}

TEST_F(LocalizationTest, LanguageWithoutColumnShowsEnglish) {
    Start("Japanese");
    EXPECT_EQ(Localization::Get("youWon"), "You won!");
}

TEST_F(LocalizationTest, UnknownKeyWarnsOnEveryLookup) {
    Start("English");
    EXPECT_EQ(Localization::Get("nope"), "MISSING: nope");
    EXPECT_EQ(Localization::Get("nope"), "MISSING: nope");
    // Two lookups of the same missing key give two warnings: a miss is not remembered to keep the
    // log short.
    EXPECT_EQ(log.Count("KEY [nope] NOT FOUND IN LOCA!"), 2);
}

TEST_F(LocalizationTest, MissingResourceIsLoggedAndEveryKeyMissing) {
    Start("English", nullptr);
    EXPECT_EQ(Localization::Get("ok"), "MISSING: ok");
    EXPECT_TRUE(log.Has("LOCA RESOURCE NOT FOUND: localization"));
}

TEST_F(LocalizationTest, TableIsReadOnceAndTheLanguageStaysForTheRun) {
    Start("German");
    EXPECT_EQ(Localization::Get("ok"), "OK");
    // The replacement table has no "youWon" and no German column. Still getting "Gewonnen!"
    // afterwards shows that neither the new file, the new system language nor the cleared scene
    // causes a second load.
    std::ofstream(dir / "localization.tsv", std::ios::binary) << "KEY\tEnglish\nok\tchanged\n";
    rt->App().SetSystemLanguage("English");
    rt->GetScene().Clear();
    EXPECT_EQ(Localization::Get("youWon"), "Gewonnen!");
    EXPECT_EQ(log.Count("LOCA LOADED"), 1);
}

TEST(LocalizationFormat, FillsNumberedPlaceholders) {
    struct Case {
        const char* text;
        std::initializer_list<std::string> args;
        const char* result;
    };
    // Doubled braces produce a literal brace, so "{{0}}" becomes "{0}" and is not filled in. Empty
    // arguments vanish but the blanks around them stay, hence the two trailing blanks after "10".
    // The eleven arguments show that "{10}" is read as the number ten, not as a one followed by a
    // zero.
    const Case cases[] = {
        {"{0} Punkte", {"1.234"}, "1.234 Punkte"},
        {"{1} : {0}", {"3", "5"}, "5 : 3"},
        {"Du erhältst {0} {1} {2}", {"10", "", ""}, "Du erhältst 10  "},
        {"{0}{0}", {"a"}, "aa"},
        {"{2} fehlt", {"a"}, "{2} fehlt"},  // no such argument: left for the reader to notice
        {"{{0}} und {x} und {", {"a"}, "{0} und {x} und {"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
    };
    for (const Case& c : cases) EXPECT_EQ(Localization::FormatText(c.text, c.args), c.result) << c.text;
}

// No HeadlessRuntime exists here, so Get has to answer without a running game.
TEST(LocalizationWithoutGame, AnswersMissing) {
    Engine::Log::SetConsole(false);
    EXPECT_EQ(Localization::Get("ok"), "MISSING: ok");
    Engine::Log::SetConsole(true);
}

// The table the game ships: every key the game looks up exists, in English
// and in a German that is written out rather than copied.
TEST(ShippedLocalization, HoldsEveryKeyTheGameUsesInEnglishAndGerman) {
    Engine::Log::SetConsole(false);
    auto text = Engine::Resources().LoadText(Localization::RESOURCE);
    ASSERT_TRUE(text) << "no localization resource in " << Engine::Resources::DefaultAssetDir();
    // Capturing starts after the resource is loaded, so the check below sees the lines written by
    // the two parses.
    LogLines log;
    const auto german = LocalizationTable::Parse(*text, "German");
    const auto english = LocalizationTable::Parse(*text, "English");
    Engine::Log::SetConsole(true);
    // The message behind the check is evaluated when the check fails, and then at least one line
    // exists, so front() is not called on an empty list.
    EXPECT_FALSE(log.Has("LOCA")) << log.lines.front();
    // LanguageIndex can index Languages directly because both count the key column as 0.
    ASSERT_EQ(german.Languages().at(german.LanguageIndex()), "German");

    const char* const used[] = {
        "ok", "yes", "no", "Error", "Information", "Confirmation", "Tap to start", "loggingIn", "GAME ON!",
        "GAME FINISHED", "TIME OUT", "BeatMyHighscore", "bonusAttackShort", "modeBonusAttack",
        "hint_bonus_attack", "howToPlay", "ruleAny", "ruleDoubleBull", "perfect", "points", "prize", "rewards",
        "winner", "congratulations", "yourResults", "scoreResult", "vsResult", "xRoundsPlayed", "xpToNextLevel",
        "winningStreakTooltip", "winningStreakReached", "scoreUnlockHint", "shareText", "stillLookingForOpponent",
        "waitingForMatch", "yourTurn!", "yourOpponentsTurn!", "youWon", "youLost", "aborted", "expired",
        "entryFeeRefunded", "pending", "reallyAbortGame", "outdatedVersion", "loginNeeded", "loginFailed",
        "googleLoginNeeded", "cantLogin", "cantConfirmPurchase", "triple", "double", "doubleBull", "singleBull",
        "googleNeededForShop", "googleNeededForTrophies", "wonShort", "lostShort", "draw", "waitResult",
        "winPrize", "entryPrize"};
    for (const char* key : used) {
        // A missing key ends the test here, before the pointer is dereferenced.
        ASSERT_NE(english.Find(key), nullptr) << key;
        EXPECT_FALSE(english.Find(key)->empty()) << key;
        EXPECT_FALSE(german.Find(key)->empty()) << key;
    }
    // Placeholders survive translation: a German text asks for the same arguments.
    int translated = 0;
    std::istringstream lines(*text);
    std::string line;
    // Skips the header, whose first cell names the key column and is no key to look up.
    std::getline(lines, line);
    int rows = 0;
    while (std::getline(lines, line)) {
        const std::string key = line.substr(0, line.find('\t'));
        if (key.empty()) continue;
        ++rows;
        const std::string& en = *english.Find(key);
        const std::string& de = *german.Find(key);
        if (en != de) ++translated;
        // Compares whether a placeholder occurs at all. A translation may move or repeat "{0}",
        // but it may not drop it or ask for an argument the English text does not have.
        for (const char* arg : {"{0}", "{1}", "{2}"})
            EXPECT_EQ(en.find(arg) == std::string::npos, de.find(arg) == std::string::npos) << key << " " << arg;
    }
    // The division rounds down: with 10 rows the limit is 7, so at least 8 texts must differ.
    EXPECT_GT(translated, rows * 3 / 4);  // names such as "OK" or "Bullseye" may stay as they are
    EXPECT_NE(german.Find("trophies")->find("ä"), std::string::npos);  // umlauts as UTF-8, not ASCII stand-ins
}

}  // namespace
