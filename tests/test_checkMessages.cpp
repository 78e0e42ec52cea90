// quorvel-check's texts for people: --hint of an action, and --messages, the catalogues for translators.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using quorvel::test::findOnPath;
using quorvel::test::ProcessResult;
using quorvel::test::readFile;
using quorvel::test::runProcess;
using quorvel::test::TempDir;
using quorvel::test::writeFile;

#ifdef QUORVEL_CHECK_EXE

const std::string kUsageHint = "Try 'quorvel-check --help'.\n";

// A command line, and what the checker writes and answers.
struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int exitCode;
};

// Runs quorvel-check in a fresh folder holding copies of the fixtures, so that messages name the
// files by the short names given.
class CheckTexts : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(QUORVEL_TEST_DATA_DIR) / "check", dir.path(), fs::copy_options::recursive);
    }

    ProcessResult check(const std::vector<std::string>& args) const {
        return runProcess(QUORVEL_CHECK_EXE, args, dir.path());
    }

    template <std::size_t N>
    void expectCases(const Case (&cases)[N]) const {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const ProcessResult result = check(c.args);
            EXPECT_EQ(result.out, c.out);
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.exitCode, c.exitCode);
        }
    }

    TempDir dir;
};

// The states listed by --activate view over hints-mode.txt and hints-selection.txt, where only
// view's group is on.
const std::string kViewListing =
    "archive off\ncomment off\ncopy off\ncut off\ndraft off\nedit off\noutline off\npaste off\nrestore off\n"
    "review off\nselected off\nview on\nzoom on\n";

// hints-mode.txt labels edit, review and archive, and declares draft without a label;
// hints-selection.txt has a hint on each line and declares nothing.
const Case kHintCases[] = {
    {"OwnHintsOfEachBlockingLayerThenTheStatesThatWould",
     {"--layers", "--states", "selected", "--activate", "view", "--hint", "cut", "hints-mode.txt",
      "hints-selection.txt"},
     kViewListing + "cut: Switch to editing first\n"
                    "cut: Select some text first\n"
                    "cut: on in hints-mode.txt: edit\n"
                    "cut: on in hints-selection.txt: selected\n",
     "",
     0},
    // Without --states, selected is no declared state: the layer's hints stand alone.
    {"LabelsWhereALayerHasNoHintOfItsOwn",
     {"--layers", "--activate", "view", "--hint", "copy", "hints-mode.txt", "hints-selection.txt"},
     kViewListing + "copy: Available in Archive, Edit mode or Review\n"
                    "copy: Select some text first\n"
                    "copy: Or select a picture\n"
                    "copy: on in hints-mode.txt: archive, edit, review\n",
     "",
     0},
    {"TwoLabelsAndOneAndAStateWithoutOne",
     {"--layers", "--activate", "view", "--hint", "comment", "--hint", "paste", "--hint", "outline", "hints-mode.txt"},
     "archive off\ncomment off\ncopy off\ncut off\ndraft off\nedit off\noutline off\npaste off\nrestore off\n"
     "review off\nview on\nzoom on\n"
     "comment: Available in Archive or Review\n"
     "comment: on in hints-mode.txt: archive, review\n"
     "paste: Available in Edit mode\n"
     "paste: on in hints-mode.txt: draft, edit\n"
     "outline: on in hints-mode.txt: draft\n",
     "",
     0},
    // zoom shares a group with view alone, which only --states declares.
    {"NoStateDeclaredNoHint",
     {"--layers", "--activate", "edit", "--hint", "zoom", "hints-mode.txt"},
     "archive off\ncomment off\ncopy on\ncut on\ndraft off\nedit on\noutline off\npaste on\nrestore off\n"
     "review off\nview off\nzoom off\n"
     "zoom: no hint\n",
     "",
     0},
    {"StatesGivenWithStatesCount",
     {"--layers", "--states", "view", "--activate", "edit", "--hint", "zoom", "hints-mode.txt"},
     "archive off\ncomment off\ncopy on\ncut on\ndraft off\nedit on\noutline off\npaste on\nrestore off\n"
     "review off\nview off\nzoom off\n"
     "zoom: on in hints-mode.txt: view\n",
     "",
     0},
    {"AnActionThatIsOnHasNoHint",
     {"--layers", "--activate", "edit", "--activate", "selected", "--hint", "cut", "hints-mode.txt",
      "hints-selection.txt"},
     "archive off\ncomment off\ncopy on\ncut on\ndraft off\nedit on\noutline off\npaste on\nrestore off\n"
     "review off\nselected on\nview off\nzoom off\n"
     "cut: no hint\n",
     "",
     0},
    {"AMemberInNoGroupHasNoHint",
     {"--members", "archive,comment,copy,cut,draft,edit,lonely,outline,paste,restore,review,view,zoom", "--hint",
      "lonely", "hints-mode.txt"},
     "lonely: no hint\n",
     "",
     0},
    // Without --activate nothing is active: every grouped action is off.
    {"OneLayerHoldsTheHintsOfEveryFileEachOnce",
     {"--hint", "cut", "hints-mode.txt", "hints-selection.txt"},
     "cut: Switch to editing first\n"
     "cut: Select some text first\n"
     "cut: on in *: edit\n",
     "",
     0},
    // A statement naming an unknown member is skipped, and its hint with it.
    {"TheHintOfASkippedStatementIsNone",
     {"--members", "cut,copy,edit", "--hint", "cut", "hints-mode.txt", "hints-selection.txt"},
     "cut: Switch to editing first\n"
     "cut: on in *: edit\n",
     "hints-mode.txt#Unknown member at line:7 [review <+> comment]\n"
     "hints-mode.txt#Unknown member at line:8 [archive <+> restore]\n"
     "hints-mode.txt#Unknown member at line:9 [draft <+> outline]\n"
     "hints-mode.txt#Unknown member at line:10 [paste <*> edit]\n"
     "hints-mode.txt#Unknown member at line:11 [paste <*> draft]\n"
     "hints-mode.txt#Unknown member at line:13 [copy <*> review]\n"
     "hints-mode.txt#Unknown member at line:14 [copy <*> archive]\n"
     "hints-mode.txt#Unknown member at line:15 [comment <*> archive]\n"
     "hints-mode.txt#Unknown member at line:16 [view <+> zoom]\n"
     "hints-selection.txt#Unknown member at line:1 [selected <+> cut   #: Select some text first]\n"
     "hints-selection.txt#Unknown member at line:2 [selected <+> copy  #: Select some text first]\n"
     "hints-selection.txt#Unknown member at line:3 [selected <+> copy  #: Or select a picture]\n",
     1},
    {"HintsFollowTheExplanationsInTheOrderGiven",
     {"--layers", "--activate", "view", "--hint", "restore", "--explain", "restore", "--hint", "zoom",
      "hints-mode.txt"},
     "archive off\ncomment off\ncopy off\ncut off\ndraft off\nedit off\noutline off\npaste off\nrestore off\n"
     "review off\nview on\nzoom on\n"
     "restore: off\n"
     "  hints-mode.txt: not allowed (hints-mode.txt:8)\n"
     "restore: Available in Archive\n"
     "restore: on in hints-mode.txt: archive\n"
     "zoom: no hint\n",
     "",
     0},
    {"HintOfAnUnknownMember",
     {"--layers", "--hint", "nothing", "hints-mode.txt"},
     "",
     "quorvel-check: --hint: no member named 'nothing'\n",
     2},
    {"HintWithoutValue",
     {"hints-mode.txt", "--hint"},
     "",
     "quorvel-check: option '--hint' needs a value\n" + kUsageHint,
     2},
};

TEST_F(CheckTexts, HintsAsTheTableSays) { expectCases(kHintCases); }

// A CRLF file and blanks or tabs around a text give the texts of the LF file, as the library
// reads them.
TEST_F(CheckTexts, CarriageReturnsAndBlanksAroundATextAreNoPartOfIt) {
    // A comment ends the names, which a CRLF file's last one would otherwise hold the carriage return in.
    writeFile(dir.path() / "lf.txt", "#: edit = Edit mode\nedit <+> cut #: Select some text first\nedit <+> copy #\n");
    writeFile(dir.path() / "crlf.txt",
              "#:\tedit =  Edit mode \t\r\nedit <+> cut #:  Select some text first\t \r\nedit <+> copy #\r\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--hint", "cut", "--hint", "copy"}, std::vector<std::string>{"--messages", "pot"}}) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> lf = args;
        lf.emplace_back("lf.txt");
        std::vector<std::string> crlf = args;
        crlf.emplace_back("crlf.txt");
        const ProcessResult fromLf = check(lf);
        const ProcessResult fromCrlf = check(crlf);
        EXPECT_EQ(fromLf.exitCode, 0);
        EXPECT_EQ(fromCrlf.exitCode, 0);
        EXPECT_NE(fromLf.out.find("Select some text first"), std::string::npos) << fromLf.out;
        EXPECT_NE(fromLf.out.find("Edit mode"), std::string::npos) << fromLf.out;
        std::string named = fromCrlf.out;
        for (std::size_t at = named.find("crlf.txt"); at != std::string::npos; at = named.find("crlf.txt", at)) {
            named.replace(at, 4, "lf");
        }
        EXPECT_EQ(named, fromLf.out);
    }
}

// The header every template starts with, as xgettext writes one.
const std::string kPotHeader =
    "# Hints and state labels of quorvel action files, for translators.\n"
    "#, fuzzy\n"
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
    "\"Report-Msgid-Bugs-To: \\n\"\n"
    "\"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n\"\n"
    "\"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n\"\n"
    "\"Language-Team: LANGUAGE <LL@li.org>\\n\"\n"
    "\"Language: \\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n";

// The phrases a hint is made of labels with, which follow the files' texts where some is a label.
const std::string kPotPhrases =
    "\n"
    "#. Why an action is off, made of the labels of the states that would turn it on: %1 is their list, "
    "joined with the two phrases below.\n"
    "#, qt-format\n"
    "msgid \"Available in %1\"\n"
    "msgstr \"\"\n"
    "\n"
    "#. Joins the labels of a list but the last: %1 is the list so far, %2 the next label.\n"
    "#, qt-format\n"
    "msgid \"%1, %2\"\n"
    "msgstr \"\"\n"
    "\n"
    "#. Joins the last label to a list: %1 is the list so far, %2 the last label.\n"
    "#, qt-format\n"
    "msgid \"%1 or %2\"\n"
    "msgstr \"\"\n";

TEST_F(CheckTexts, TheTemplateHoldsEachTextOnceWithEveryPlace) {
    const ProcessResult result = check({"--layers", "--messages", "pot", "hints-mode.txt", "hints-selection.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              kPotHeader +
                  "\n#: hints-mode.txt:2\nmsgid \"Edit mode\"\nmsgstr \"\"\n"
                  "\n#: hints-mode.txt:3\nmsgid \"Review\"\nmsgstr \"\"\n"
                  "\n#: hints-mode.txt:4\nmsgid \"Archive\"\nmsgstr \"\"\n"
                  "\n#: hints-mode.txt:6\n#: hints-mode.txt:17\nmsgid \"Switch to editing first\"\nmsgstr \"\"\n"
                  "\n#: hints-selection.txt:1\n#: hints-selection.txt:2\n"
                  "msgid \"Select some text first\"\nmsgstr \"\"\n"
                  "\n#: hints-selection.txt:3\nmsgid \"Or select a picture\"\nmsgstr \"\"\n" +
                  kPotPhrases);
}

// What a file holds against the template's entries after the header.
struct CatalogueCase {
    const char* name;
    std::string file;
    std::string entries;
};

const CatalogueCase kCatalogueCases[] = {
    {"OnlyHintsAndLabelsAreTexts",
     "# a plain comment\n"
     "#: a comment line that declares nothing\n"
     "#: = no state\n"
     "#: quiet =\n"
     "a <+> b  # a plain comment\n"
     "a <+> c  #:\n"
     "a <+> d  #: state = label, as a statement's hint\n",
     "\n#: t.txt:7\nmsgid \"state = label, as a statement's hint\"\nmsgstr \"\"\n"},
    {"LabelsBringThePhrases", "#: edit = Edit mode\nedit <+> cut\n",
     "\n#: t.txt:1\nmsgid \"Edit mode\"\nmsgstr \"\"\n" + kPotPhrases},
    {"QuotesBackslashesTabsAndUtf8",
     "a <+> b #: Say \"hi\" to C:\\temp\\\n"
     "a <+> c #: Grüße,\tüber 日本語\n"
     "a <+> d #: <b>&amp;</b>\n",
     "\n#: t.txt:1\nmsgid \"Say \\\"hi\\\" to C:\\\\temp\\\\\"\nmsgstr \"\"\n"
     "\n#: t.txt:2\nmsgid \"Grüße,\\tüber 日本語\"\nmsgstr \"\"\n"
     "\n#: t.txt:3\nmsgid \"<b>&amp;</b>\"\nmsgstr \"\"\n"},
    {"ControlBytesInOctal", std::string("a <+> b #: one\x01two\rthree\x7f\n"),
     "\n#: t.txt:1\nmsgid \"one\\001two\\rthree\\177\"\nmsgstr \"\"\n"},
    {"ATextLikeAPhraseIsOneEntry", "#: edit = Edit mode\nedit <+> cut #: %1 or %2\n",
     "\n#: t.txt:1\nmsgid \"Edit mode\"\nmsgstr \"\"\n"
     "\n#. Joins the last label to a list: %1 is the list so far, %2 the last label.\n#: t.txt:2\n#, qt-format\n"
     "msgid \"%1 or %2\"\nmsgstr \"\"\n"
     "\n#. Why an action is off, made of the labels of the states that would turn it on: %1 is their list, "
     "joined with the two phrases below.\n#, qt-format\nmsgid \"Available in %1\"\nmsgstr \"\"\n"
     "\n#. Joins the labels of a list but the last: %1 is the list so far, %2 the next label.\n#, qt-format\n"
     "msgid \"%1, %2\"\nmsgstr \"\"\n"},
};

TEST_F(CheckTexts, TheTemplateHoldsWhatTheLibraryReads) {
    for (const CatalogueCase& c : kCatalogueCases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.path() / "t.txt", c.file);
        const ProcessResult result = check({"--messages", "pot", "t.txt"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, kPotHeader + c.entries);
    }
}

TEST_F(CheckTexts, TheTemplateNamesFilesAsTheReferencesCanBeRead) {
    writeFile(dir.path() / "my modes.txt", "a <+> b #: A hint\n");
    const ProcessResult spaced = check({"--messages", "pot", "my modes.txt"});
    EXPECT_EQ(spaced.exitCode, 0);
    // Blanks separate references: a name with one is enclosed in Unicode's isolates, as xgettext does.
    EXPECT_EQ(spaced.out, kPotHeader + "\n#: \u2068my modes.txt\u2069:1\nmsgid \"A hint\"\nmsgstr \"\"\n");
    const ProcessResult piped = runProcess(QUORVEL_CHECK_EXE, {"--messages", "pot", "-"}, dir.path(),
                                           quorvel::test::Output::Captured, dir.path() / "my modes.txt");
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out, kPotHeader + "\n#: <stdin>:1\nmsgid \"A hint\"\nmsgstr \"\"\n");
}

TEST_F(CheckTexts, TheLinguistFileEscapesForXml) {
    writeFile(dir.path() / "a&b.txt",
              "#: edit = Edit \"mode\"\n"
              "edit <+> cut #: <b>Select</b> text & then 'cut', grüß\n"
              "edit <+> copy #: tab\there\x01\n"
              "edit <+> paste #: <b>Select</b> text & then 'cut', grüß\n");
    const ProcessResult result = check({"--messages", "ts", "a&b.txt"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<!DOCTYPE TS>\n"
              "<TS version=\"2.1\">\n"
              "<context>\n"
              "    <name>quorvel</name>\n"
              "    <message>\n"
              "        <location filename=\"a&amp;b.txt\" line=\"1\"/>\n"
              "        <source>Edit \"mode\"</source>\n"
              "        <translation type=\"unfinished\"/>\n"
              "    </message>\n"
              "    <message>\n"
              "        <location filename=\"a&amp;b.txt\" line=\"2\"/>\n"
              "        <location filename=\"a&amp;b.txt\" line=\"4\"/>\n"
              "        <source>&lt;b&gt;Select&lt;/b&gt; text &amp; then 'cut', grüß</source>\n"
              "        <translation type=\"unfinished\"/>\n"
              "    </message>\n"
              "    <message>\n"
              "        <location filename=\"a&amp;b.txt\" line=\"3\"/>\n"
              "        <source>tab\there<byte value=\"x1\"/></source>\n"
              "        <translation type=\"unfinished\"/>\n"
              "    </message>\n"
              "    <message>\n"
              "        <source>Available in %1</source>\n"
              "        <extracomment>Why an action is off, made of the labels of the states that would turn it on: "
              "%1 is their list, joined with the two phrases below.</extracomment>\n"
              "        <translation type=\"unfinished\"/>\n"
              "    </message>\n"
              "    <message>\n"
              "        <source>%1, %2</source>\n"
              "        <extracomment>Joins the labels of a list but the last: %1 is the list so far, %2 the next "
              "label.</extracomment>\n"
              "        <translation type=\"unfinished\"/>\n"
              "    </message>\n"
              "    <message>\n"
              "        <source>%1 or %2</source>\n"
              "        <extracomment>Joins the last label to a list: %1 is the list so far, %2 the last "
              "label.</extracomment>\n"
              "        <translation type=\"unfinished\"/>\n"
              "    </message>\n"
              "</context>\n"
              "</TS>\n");
}

const Case kCatalogueUsageCases[] = {
    {"UnknownCatalogue",
     {"--messages", "po", "hints-mode.txt"},
     "",
     "quorvel-check: unknown message catalogue 'po' (pot or ts)\n" + kUsageHint,
     2},
    {"CatalogueWithoutValue",
     {"hints-mode.txt", "--messages"},
     "",
     "quorvel-check: option '--messages' needs a value\n" + kUsageHint,
     2},
    {"CatalogueBesideTheGroups",
     {"--messages=ts", "--groups", "hints-mode.txt"},
     "",
     "quorvel-check: --messages writes the catalogue alone, without --groups\n" + kUsageHint,
     2},
    {"CatalogueBesideHints",
     {"--messages", "pot", "--hint", "cut", "hints-mode.txt"},
     "",
     "quorvel-check: --messages writes the catalogue alone, without --hint\n" + kUsageHint,
     2},
    // The files are checked as always: a malformed line is reported, and the texts read are written.
    {"CatalogueOfAFileWithAnError",
     {"--messages", "pot", "bad.txt"},
     kPotHeader + "\n#: bad.txt:2\nmsgid \"A hint\"\nmsgstr \"\"\n",
     "bad.txt#Parse error at line:1 [a <+ b #: Lost]\n",
     1},
};

TEST_F(CheckTexts, CatalogueUsage) {
    writeFile(dir.path() / "bad.txt", "a <+ b #: Lost\na <+> b #: A hint\n");
    expectCases(kCatalogueUsageCases);
}

// The original strings of a GNU .mo catalogue, in its order (by bytes): what gettext read.
std::vector<std::string> moOriginals(const std::string& mo) {
    const auto word = [&mo](std::size_t offset) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(mo.at(offset + i))) << (8 * i);
        }
        return static_cast<std::size_t>(value);
    };
    std::vector<std::string> originals;
    if (mo.size() < 20 || word(0) != 0x950412deu) {
        return originals;
    }
    const std::size_t count = word(8);
    const std::size_t table = word(12);
    for (std::size_t i = 0; i < count; ++i) {
        originals.push_back(mo.substr(word(table + 8 * i + 4), word(table + 8 * i)));
    }
    return originals;
}

// The texts of the escaping fixture as written in it, which every catalogue must give back.
const std::vector<std::string> kTexts = {
    "Edit \"mode\"", R"(Say "hi" to C:\temp\)", "<b>Select</b> text & then 'cut', grüß",
    "tab\there",     "Available in %1",         "%1, %2",
    "%1 or %2"};

const char* const kTextsFile =
    "#: edit = Edit \"mode\"\n"
    "edit <+> cut #: Say \"hi\" to C:\\temp\\\n"
    "edit <+> copy #:  <b>Select</b> text & then 'cut', grüß \r\n"
    "edit <+> paste #: tab\there\n";

// Catalogues made into a .mo with gettext's msgfmt --check, after msgen filled each translation
// with its text (an empty one is left out of a .mo).
class CheckCatalogueTools : public CheckTexts {
protected:
    void SetUp() override {
        CheckTexts::SetUp();
        msgfmt = findOnPath("msgfmt");
        msgen = findOnPath("msgen");
        if (msgfmt.empty() || msgen.empty()) {
            GTEST_SKIP() << "gettext's msgfmt and msgen are not on PATH; install gettext to check the catalogues";
        }
        writeFile(dir.path() / "texts.txt", kTextsFile);
    }

    // The strings gettext reads from the catalogue `po`, without the header's empty one.
    std::set<std::string> readByGettext(const std::string& po) const {
        const ProcessResult filled = runProcess(msgen, {po, "-o", "filled.po"}, dir.path());
        EXPECT_EQ(filled.exitCode, 0) << filled.err;
        const ProcessResult made = runProcess(msgfmt, {"--check", "filled.po", "-o", "texts.mo"}, dir.path());
        EXPECT_EQ(made.exitCode, 0) << made.err;
        EXPECT_EQ(made.err.find("error"), std::string::npos) << made.err;
        const std::vector<std::string> originals = moOriginals(readFile(dir.path() / "texts.mo"));
        std::set<std::string> texts(originals.begin(), originals.end());
        texts.erase("");
        return texts;
    }

    std::string msgfmt;
    std::string msgen;
};

TEST_F(CheckCatalogueTools, GettextReadsTheTemplateAsTheTexts) {
    const ProcessResult pot = check({"--messages", "pot", "texts.txt"});
    ASSERT_EQ(pot.exitCode, 0) << pot.err;
    writeFile(dir.path() / "texts.pot", pot.out);
    const ProcessResult checked = runProcess(msgfmt, {"--check", "texts.pot", "-o", "/dev/null"}, dir.path());
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    // g_dgettext looks a text up without a context, so the template has none.
    EXPECT_EQ(readByGettext("texts.pot"), std::set<std::string>(kTexts.begin(), kTexts.end()));
}

// Qt's own reader of the TS file, lconvert, turns it into a .po that gettext reads back: every text
// in the context quorvel (which Qt's .po files write "quorvel|").
TEST_F(CheckCatalogueTools, QtReadsTheLinguistFileAsTheTexts) {
    const std::string qtTools = "/usr/lib/qt6/bin";
    if (!fs::exists(qtTools + "/lrelease") || !fs::exists(qtTools + "/lconvert")) {
        GTEST_SKIP() << "Qt's lrelease and lconvert are not in " << qtTools << "; install qt6-l10n-tools";
    }
    const ProcessResult ts = check({"--messages", "ts", "texts.txt"});
    ASSERT_EQ(ts.exitCode, 0) << ts.err;
    writeFile(dir.path() / "texts.ts", ts.out);
    const ProcessResult released = runProcess(qtTools + "/lrelease", {"texts.ts", "-qm", "texts.qm"}, dir.path());
    EXPECT_EQ(released.exitCode, 0) << released.out << released.err;
    const std::string said = released.out + released.err;
    EXPECT_NE(said.find("Ignored 7 untranslated source text(s)"), std::string::npos) << said;
    EXPECT_EQ(said.find("rror"), std::string::npos) << said;
    const ProcessResult converted = runProcess(qtTools + "/lconvert", {"-i", "texts.ts", "-o", "texts.po"}, dir.path());
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    std::set<std::string> want;
    for (const std::string& text : kTexts) {
        want.insert(std::string("quorvel|") + '\x04' + text);
    }
    EXPECT_EQ(readByGettext("texts.po"), want);
}

#else

TEST(CheckTexts, NeedsTheCheckTool) { GTEST_SKIP() << "quorvel-check is not built (QUORVEL_BUILD_CHECK is off)"; }

#endif

}  // namespace
