// Options: the command line of quorvel-check.
#include "check/Options.h"

#include <array>
#include <fstream>
#include <utility>

#include "actionGroup/ParseClusters.h"
#include "check/Form.h"

namespace quorvel::check {

namespace {

// Names are trimmed as the parser trims them, so that " m1" in a list matches m1 in a file; the
// first place a name is given is where a warning of it points.
void addName(Options& options, const std::string& text, const Origin& origin) {
    const std::string name = actionGroup::ParseClusters::trim(text);
    if (!name.empty()) {
        options.members->insert(name);
        options.warnUngrouped.emplace(name, origin);
    }
}

// Calls `take` with each comma-separated piece of the list.
template <typename Take>
void forEachListed(const std::string& list, Take take) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        take(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return;
        }
        start = comma + 1;
    }
}

void addFile(Options& options, const std::string& fileName) {
    const UsageError unreadable("cannot read the members file '" + fileName + "'");
    std::ifstream input(fileName);
    if (!input) {
        throw unreadable;
    }
    std::string line;
    int number = 0;
    while (std::getline(input, line)) {
        // A list of names saved with CRLF line ends is the same list.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        addName(options, line, {fileName, ++number});
    }
    // A folder opens but fails its first read, and a file may fail partway: either is a list
    // that was not read, not a shorter one.
    if (input.bad()) {
        throw unreadable;
    }
}

// The widgets whose focus makes the action's widget shortcut active: those it is added to, and
// with WidgetWithChildrenShortcut every widget inside them.
std::set<std::size_t> focusWidgets(const Form& form, const FormAction& action) {
    std::set<std::size_t> widgets(action.widgets.begin(), action.widgets.end());
    if (action.context == ShortcutContext::WidgetWithChildren) {
        // A widget comes after the widget it is in, so one pass in form order finds every child.
        for (std::size_t widget = 0; widget < form.widgetParents.size(); ++widget) {
            const std::size_t parent = form.widgetParents[widget];
            if (parent != Form::kNoWidget && widgets.count(parent) != 0) {
                widgets.insert(widget);
            }
        }
    }
    return widgets;
}

// The form's actions and menus are members, as addActions makes them; the first action of a name
// keeps its shortcut, and a menu under an action's name is that action.
void addForm(Options& options, const std::string& fileName) {
    const Form form = readForm(fileName);
    if (!options.members) {
        options.members.emplace();
    }
    // A form's name in no group keeps its state, as designed; it is warned of only on request.
    const auto warnOfUngrouped = [&options, &fileName](const std::string& name, int line) {
        if (options.warnUngroupedForm) {
            options.warnUngrouped.emplace(name, Origin{fileName, line});
        }
    };
    for (const FormAction& action : form.actions) {
        options.members->insert(action.name);
        warnOfUngrouped(action.name, action.elementLine);
        // The first action of a name is the one added; a later one under that name is refused.
        if (options.formActions.insert(action.name).second && !action.shortcut.empty()) {
            options.shortcuts.emplace(action.name, Shortcut{action.shortcut, fileName, action.line, action.context,
                                                            focusWidgets(form, action)});
        }
    }
    for (const FormMenu& menu : form.menus) {
        options.members->insert(menu.name);
        warnOfUngrouped(menu.name, menu.line);
    }
}

// Whether --table is among the options, for the message of an unknown format.
bool asksForTable(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") {
            return false;
        }
        if (arg == "--table") {
            return true;
        }
    }
    return false;
}

void addCatalogue(Options& options, const std::string& form) {
    Catalogue named = Catalogue::Pot;
    if (!catalogueNamed(form, named)) {
        throw UsageError("unknown message catalogue '" + form + "' (pot or ts)");
    }
    options.messages = named;
}

// A catalogue is the whole of standard output, so that it can be written to a file as it is.
void checkCatalogueAlone(const Options& options) {
    if (!options.messages) {
        return;
    }
    const std::array<std::pair<bool, const char*>, 6> outputs{{{options.groups, "--groups"},
                                                               {options.dot, "--dot"},
                                                               {options.table, "--table"},
                                                               {!options.activate.empty(), "--activate"},
                                                               {!options.explain.empty(), "--explain"},
                                                               {!options.hints.empty(), "--hint"}}};
    for (const auto& [given, option] : outputs) {
        if (given) {
            throw UsageError(std::string("--messages writes the catalogue alone, without ") + option);
        }
    }
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string option = arg.substr(0, equals);
        const bool takesValue = option == "--members" || option == "--members-file" || option == "--activate" ||
                                option == "--format" || option == "--states" || option == "--explain" ||
                                option == "--form" || option == "--hint" || option == "--messages";
        if (!takesValue && equals != std::string::npos) {
            throw UsageError("option '" + option + "' takes no value");
        }
        if (takesValue) {
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                throw UsageError("option '" + option + "' needs a value");
            }
            if (option == "--states") {
                forEachListed(value, [&options](const std::string& text) {
                    const std::string name = actionGroup::ParseClusters::trim(text);
                    if (!name.empty()) {
                        options.states.insert(name);
                    }
                });
            } else if (option == "--activate") {
                options.activate.push_back(value);
            } else if (option == "--explain") {
                options.explain.push_back(value);
            } else if (option == "--format") {
                // Two kinds: the messages' (gnu, default) and the table's (csv, markdown).
                if (value == "csv" || value == "markdown") {
                    options.csv = value == "csv";
                } else if (value == "gnu" || value == "default") {
                    options.gnuFormat = value == "gnu";
                } else {
                    throw UsageError("unknown format '" + value + "' " +
                                     (asksForTable(args) ? "(gnu, default, csv or markdown)" : "(gnu or default)"));
                }
            } else if (option == "--form") {
                options.forms.push_back(value);
            } else if (option == "--hint") {
                options.hints.push_back(value);
            } else if (option == "--messages") {
                addCatalogue(options, value);
            } else {
                if (!options.members) {
                    options.members.emplace();
                }
                if (option == "--members") {
                    forEachListed(value, [&options](const std::string& text) { addName(options, text, {}); });
                } else {
                    addFile(options, value);
                }
            }
        } else if (option == "--groups") {
            options.groups = true;
        } else if (option == "--dot") {
            options.dot = true;
        } else if (option == "--dot-all") {
            options.dot = true;
            options.dotAll = true;
        } else if (option == "--layers") {
            options.layers = true;
        } else if (option == "--lint") {
            options.lint = true;
        } else if (option == "--table") {
            options.table = true;
        } else if (option == "--warnings-do-not-fail") {
            options.warningsDoNotFail = true;
        } else if (option == "--warn-ungrouped-form") {
            options.warnUngroupedForm = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--") {
            optionsEnded = true;
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    if (options.files.empty() && !options.help) {
        throw UsageError("no action file given");
    }
    if (options.layers) {
        std::set<std::string> seen;
        for (const std::string& file : options.files) {
            if (!seen.insert(file).second) {
                throw UsageError("--layers: the file '" + file + "' is given twice");
            }
        }
    }
    if (options.help) {
        return options;
    }
    if (options.table && options.states.empty()) {
        throw UsageError("--table needs the states, given with --states");
    }
    if (options.csv && !options.table) {
        throw UsageError("--format csv is the form of --table, which is not given");
    }
    checkCatalogueAlone(options);
    // After the options, so that the --states names are known: they are the tags the program adds
    // beside the form's actions.
    for (const std::string& form : options.forms) {
        try {
            addForm(options, form);
        } catch (FileError& error) {
            error.setGnuForm(options.gnuFormat);
            throw;
        }
    }
    if (!options.forms.empty()) {
        for (const std::string& state : options.states) {
            options.members->insert(state);
            options.warnUngrouped.emplace(state, Origin());
        }
    }
    return options;
}

const char* helpText() {
    return "Usage: quorvel-check [options] FILE...\n"
           "Checks action files with the quorvel reader: every malformed line, and every missing or\n"
           "empty file, is reported on standard error in the reader's own words. A FILE named -\n"
           "is standard input, named <stdin> in the messages.\n"
           "\n"
           "Options:\n"
           "  --members NAMES     the names that exist, comma-separated; a statement naming any\n"
           "                      other name is reported as \"FILE#Unknown member at line:N [line]\"\n"
           "  --members-file F    the same, one name a line (a CRLF line end is a line end); both\n"
           "                      may be given, and repeated; a members file that cannot be read\n"
           "                      whole is a usage error\n"
           "  --groups            apply the statements, in order, to a group manager without\n"
           "                      groups and print the groups as the manager prints them\n"
           "  --dot               print the same groups as a Graphviz graph, for dot -Tsvg: a node\n"
           "                      for each grouped member and each group, an edge for each\n"
           "                      membership, a group labelled by the --states it holds (else\n"
           "                      \"group N\"), laid out by neato (after the listing when --groups\n"
           "                      is given too)\n"
           "  --dot-all           as --dot, keeping the members in no group\n"
           "  --activate NAME     after the files, switch on every member that shares a group with\n"
           "                      NAME and off every other grouped member, whatever the order of\n"
           "                      the groups; then print each member as \"NAME on\" or \"NAME off\",\n"
           "                      in name order (after --groups and --dot). Members start on. May\n"
           "                      be repeated: on is what shares a group with any of the NAMEs.\n"
           "                      With --layers the NAMEs are the active members of every layer\n"
           "                      (a NAME that no group of a layer holds allows nothing there),\n"
           "                      and a member grouped in some layers is on when it shares a\n"
           "                      group with a NAME in each of them; a member in no group stays on\n"
           "  --explain NAME      after the listing, print why NAME is on or off (repeatable, in\n"
           "                      the order given): \"NAME: on\" or \"NAME: off\", then for each\n"
           "                      layer whose groups hold NAME, in the order of the files,\n"
           "                      \"  FILE: allowed by A1, A2 (FILE:L1, FILE:L2)\" or\n"
           "                      \"  FILE: not allowed (FILE:L1)\": the active NAMEs sharing a group\n"
           "                      with it, in byte order, and the lines of the statements naming it;\n"
           "                      \"  in no group\" when no layer's groups hold it. Without --layers\n"
           "                      the one layer is written *. Without --activate no member is active\n"
           "  --hint NAME         after the explanations, print what a person reads of why NAME is\n"
           "                      off (repeatable, in the order given): \"NAME: TEXT\" for each of\n"
           "                      its hints as the library makes them (in each layer that does not\n"
           "                      allow it, the \"#:\" texts of the statements naming it, else\n"
           "                      \"Available in LABEL\" of the labels of the states that would),\n"
           "                      then \"NAME: on in LAYER: S1, S2\" for each such layer with states\n"
           "                      that would allow it, in byte order; \"NAME: no hint\" when there is\n"
           "                      neither. A layer's states are the --states names and those its\n"
           "                      files declare with a comment line \"#: STATE = LABEL\"\n"
           "  --messages FORM     write a catalogue of the files' \"#:\" texts for translators, in\n"
           "                      place of any other output: the statements' hints and the states'\n"
           "                      labels, each once at its first place, with every FILE:LINE it\n"
           "                      stands at, and where some label is declared the three phrases the\n"
           "                      library makes hints of labels with (\"Available in %1\", \"%1, %2\",\n"
           "                      \"%1 or %2\"). FORM pot: a gettext template, its texts without a\n"
           "                      context, as GLib's g_dgettext looks them up; ts: a Qt Linguist\n"
           "                      file, its texts in the context \"quorvel\", as Qt's translate looks\n"
           "                      them up. The files are checked as always; beside --groups, --dot,\n"
           "                      --table, --activate, --explain or --hint it is a usage error\n"
           "  --layers            each FILE is a layer of its own, named by the FILE as given (each\n"
           "                      FILE once); --groups prints each layer's groups after a \"FILE:\"\n"
           "                      line, --dot every layer's groups in one graph\n"
           "  --lint              warn, after each line's own message, of the operators' traps:\n"
           "                      \"FILE#Control character in a name at line:N [line]\" (a name\n"
           "                      holds a byte below 32 or 127, as a CRLF file's names end in a\n"
           "                      carriage return), \"FILE#Statement without effect at line:N\n"
           "                      [line]\" (the groups are the same after it), \"FILE#Several states\n"
           "                      in one group at line:N [line]\" (a group now holds two --states\n"
           "                      that no group held together before); after the files, of each\n"
           "                      member given by --members or --members-file, and of each --states\n"
           "                      name beside a form, that no group holds (with --layers: no\n"
           "                      layer's groups), in name order: \"quorvel-check: warning: NAME is\n"
           "                      in no group\" (a form's actions and menus in no group keep their\n"
           "                      state, as designed: only --warn-ungrouped-form warns of them)\n"
           "                      With --states also, after those, over every choice of one state\n"
           "                      per layer (a layer's states are the --states names its groups\n"
           "                      hold): \"quorvel-check: warning: NAME is never on\" for each action\n"
           "                      that some layer holding it allows in none of its states, in name\n"
           "                      order, and \"quorvel-check: warning: NAME1 and NAME2 share the\n"
           "                      shortcut KEY and can be on at once (L: S, ...)\" for each pair of\n"
           "                      actions of the --form forms with one shortcut that one state per\n"
           "                      layer turns on together, naming the first such state, in byte\n"
           "                      order, of each layer whose groups hold either (\"(any states)\"\n"
           "                      when none does), where Qt finds both shortcuts active (see\n"
           "                      --form); in the gnu form \"FILE:LINE: warning: TEXT\" at the first\n"
           "                      statement naming NAME in that layer, at NAME2's shortcut in its\n"
           "                      form, at a members file's line or a form's element of NAME\n"
           "  --warn-ungrouped-form\n"
           "                      under --lint, also warn of the forms' actions and menus that no\n"
           "                      group holds\n"
           "  --warnings-do-not-fail\n"
           "                      under --lint, warnings are written but leave the exit status as\n"
           "                      the files' errors make it\n"
           "  --states NAMES      the names of the states (modes), comma-separated; may be repeated\n"
           "  --table             after --groups and --dot, print every action against every state\n"
           "                      (needs --states): the rows are the members that some layer's\n"
           "                      groups hold and that are no state, in byte order; a column for\n"
           "                      each layer, in the order of the files (* without --layers), and\n"
           "                      each state its groups hold, in byte order. As Markdown: a header\n"
           "                      \"| action | L: S | ... |\", the line \"|---|---|...\", and a row per\n"
           "                      action, \"on\" where the state shares a group with it in that\n"
           "                      layer, \"off\" where it does not, \"-\" where the layer's groups do\n"
           "                      not hold it; with --form, --members or --members-file also a row\n"
           "                      for each member that no layer's groups hold and that is no state,\n"
           "                      \"kept\" in every cell. Every cell renders as its name: '|', '\\',\n"
           "                      '&', '<', '[' and ']' are escaped with '\\', and so are '*', '_',\n"
           "                      '~' and '`' where a name holds two of one; a control byte is\n"
           "                      written as its character reference (\"&#13;\")\n"
           "  --format csv        the table as CSV: the header \"action,layer,state,allowed,lines\",\n"
           "                      then a row per action, layer holding it and state of that layer,\n"
           "                      in the same orders; allowed is 1 or 0, lines the FILE:LINE places\n"
           "                      of that layer's statements naming the action, joined by ';'; a\n"
           "                      kept member's one row is \"NAME,,,kept,\"; a field with a comma, a\n"
           "                      quote or a line break is quoted as RFC 4180 says; lines end with\n"
           "                      a line feed (--format markdown is the default); may be given\n"
           "                      beside --format gnu\n"
           "  --form FORM.ui      a Qt Designer form whose named <action>s and named QMenu widgets\n"
           "                      are members, as the Qt adapter's addActions adds them, beside\n"
           "                      --members and --members-file; with a form the --states names are\n"
           "                      members too. An action's shortcut is its \"shortcut\" property: a\n"
           "                      <string> read as Qt 6 reads it (\"shift+ctrl+z\" is Ctrl+Shift+Z,\n"
           "                      \"Delete\" is Del, \"Ctrl+K,Ctrl+C\" is Ctrl+K, Ctrl+C; a text Qt\n"
           "                      reads as no key is no shortcut), or an <enum> standard key\n"
           "                      QKeySequence::NAME as Qt 6 gives it on its generic platform, for\n"
           "                      AddTab, Back, Bold, Cancel, Close, Copy, Cut, Delete, Find,\n"
           "                      FindNext, FindPrevious, Forward, FullScreen, HelpContents,\n"
           "                      InsertLineSeparator, Italic, New, NextChild, Open, Paste,\n"
           "                      PreviousChild, Print, Redo, Refresh, Replace, Save, SelectAll,\n"
           "                      Underline, Undo, WhatsThis, ZoomIn and ZoomOut (any other is no\n"
           "                      shortcut). Its \"shortcutContext\" says where it is active:\n"
           "                      WidgetShortcut in the widgets it is added to with <addaction>,\n"
           "                      WidgetWithChildrenShortcut in them and their children, the window\n"
           "                      (the default) in its form, and ApplicationShortcut in every form;\n"
           "                      two shortcuts clash only where both are active. A GtkBuilder\n"
           "                      file (<interface>) is read too: its members are the\n"
           "                      \"action-name\" properties and the menu items' \"action\"\n"
           "                      attributes (win.cut), their shortcuts the items' \"accel\"\n"
           "                      attributes and the triggers of GtkShortcut objects that activate\n"
           "                      an action (\"action(win.save)\"), read as GTK reads them\n"
           "                      (\"<Control>s\" is Ctrl+S), each active in its file's window.\n"
           "                      Repeatable; a form that cannot be read whole or is no well-formed\n"
           "                      XML is a usage error, in the gnu form \"FORM:LINE: error: TEXT\"\n"
           "  --format gnu        write each message as \"FILE:LINE: error: TEXT\" (\"FILE: error:\n"
           "                      TEXT\" for a missing or empty file) and each line's warning as\n"
           "                      \"FILE:LINE: warning: TEXT\", as editors and CI read them; control\n"
           "                      bytes in FILE are written \\n, \\t or \\xHH, a ':' in it as it is;\n"
           "                      --format default keeps the reader's form\n"
           "  --help              print this help and exit\n"
           "  --                  every later argument is a FILE\n"
           "\n"
           "Without --members and --members-file, every name in the files is a member.\n"
           "Without --layers, several files are applied one after the other to the same group\n"
           "manager, as a program calling applyActionFile once per file would, and print as one\n"
           "result.\n"
           "A statement with an empty name, which a program skips, is reported as\n"
           "\"FILE#Incomplete statement at line:N [line]\"; a file that fails to read after some\n"
           "lines as \"FILE#Error: Read error after line:N\".\n"
           "\n"
           "Example of --lint: with --states reading,editing, the lines \"reading <+> find\" and\n"
           "then \"editing <+> find\" put both modes in one group, so that activating reading\n"
           "enables editing's actions; the second line is reported as \"FILE#Several states in\n"
           "one group at line:2 [editing <+> find]\". Without --lint nothing is warned of.\n"
           "\n"
           "Exit status: 0 when every file is clean; 1 when a file has a malformed line or an\n"
           "incomplete statement, is missing, empty or fails to read, or names an unknown member,\n"
           "or under --lint when there was a warning (unless --warnings-do-not-fail); 2 for a\n"
           "usage error, or an --activate, --explain or --hint NAME that is not a member; 3 when\n"
           "standard output could not be written.\n";
}

}  // namespace quorvel::check
