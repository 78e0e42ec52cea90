// Form: the actions and menus of a Qt Designer form, read with libexpat.
#include "check/Form.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "check/KeySequence.h"
#include "check/Options.h"
#include "utils/intToString.h"

#ifdef QUORVEL_CHECK_FORMS
#include <expat.h>
#endif

namespace quorvel::check {

namespace {

// QKeySequence(StandardKey) is the first of the key's bindings; these are the ones Qt 6 gives on
// its generic platform. Keys without a binding there (SaveAs, Quit, Preferences, ...) are left out.
constexpr std::array<std::pair<const char*, const char*>, 32> kStandardKeys{{
    {"AddTab", "Ctrl+T"},
    {"Back", "Alt+Left"},
    {"Bold", "Ctrl+B"},
    {"Cancel", "Esc"},
    {"Close", "Ctrl+F4"},
    {"Copy", "Ctrl+C"},
    {"Cut", "Ctrl+X"},
    {"Delete", "Del"},
    {"Find", "Ctrl+F"},
    {"FindNext", "F3"},
    {"FindPrevious", "Shift+F3"},
    {"Forward", "Alt+Right"},
    {"FullScreen", "F11"},
    {"HelpContents", "F1"},
    {"InsertLineSeparator", "Shift+Enter"},
    {"Italic", "Ctrl+I"},
    {"New", "Ctrl+N"},
    {"NextChild", "Ctrl+Tab"},
    {"Open", "Ctrl+O"},
    {"Paste", "Ctrl+V"},
    {"PreviousChild", "Ctrl+Shift+Backtab"},
    {"Print", "Ctrl+P"},
    {"Redo", "Ctrl+Y"},
    {"Refresh", "F5"},
    {"Replace", "Ctrl+H"},
    {"Save", "Ctrl+S"},
    {"SelectAll", "Ctrl+A"},
    {"Underline", "Ctrl+U"},
    {"Undo", "Ctrl+Z"},
    {"WhatsThis", "Shift+F1"},
    {"ZoomIn", "Ctrl++"},
    {"ZoomOut", "Ctrl+-"},
}};

}  // namespace

std::string standardKeyText(const std::string& name) {
    std::string key = name;
    for (const char* prefix : {"QKeySequence::StandardKey::", "QKeySequence::"}) {
        if (key.rfind(prefix, 0) == 0) {
            key = key.substr(std::strlen(prefix));
            break;
        }
    }
    for (const auto& [standard, text] : kStandardKeys) {
        if (key == standard) {
            return text;
        }
    }
    return "";
}

#ifdef QUORVEL_CHECK_FORMS

namespace {

// The parse of one form: which element the parser is in, as far as actions, menus and shortcuts go.
class FormParser {
public:
    explicit FormParser(XML_Parser xmlParser) : parser(xmlParser) {}

    static void XMLCALL start(void* data, const XML_Char* element, const XML_Char** attributes) {
        static_cast<FormParser*>(data)->onStart(element, attributes);
    }
    static void XMLCALL end(void* data, const XML_Char* element) { static_cast<FormParser*>(data)->onEnd(element); }
    static void XMLCALL text(void* data, const XML_Char* chars, int length) {
        auto* self = static_cast<FormParser*>(data);
        if (self->collecting) {
            self->value.append(chars, static_cast<std::size_t>(length));
        }
    }

    /// The form read so far, taken once the parse is done; an action added to widgets before its
    /// own element is given them here.
    Form takeForm() {
        std::map<std::string, std::vector<std::size_t>> widgetsOf;
        for (const auto& [name, widget] : additions) {
            widgetsOf[name].push_back(widget);
        }
        for (FormAction& action : form.actions) {
            const auto found = widgetsOf.find(action.name);
            if (found != widgetsOf.end()) {
                action.widgets = found->second;
            }
        }
        return std::move(form);
    }

private:
    static std::string attribute(const XML_Char** attributes, const char* wanted) {
        for (const XML_Char** at = attributes; *at != nullptr; at += 2) {
            if (std::strcmp(at[0], wanted) == 0) {
                return at[1];
            }
        }
        return "";
    }

    int currentLine() const { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }

    void onStart(const char* element, const XML_Char** attributes) {
        ++depth;
        if (depth == 1) {
            builder = std::strcmp(element, "interface") == 0;
        }
        if (builder) {
            onBuilderStart(element, attributes);
            return;
        }
        if (std::strcmp(element, "action") == 0 && actionDepth == 0) {
            const std::string name = attribute(attributes, "name");
            if (!name.empty()) {
                actionDepth = depth;
                form.actions.push_back({name, "", currentLine(), currentLine(), ShortcutContext::Window, {}});
            }
        } else if (std::strcmp(element, "widget") == 0) {
            form.widgetParents.push_back(widgets.empty() ? Form::kNoWidget : widgets.back().first);
            widgets.emplace_back(form.widgetParents.size() - 1, depth);
            const std::string name = attribute(attributes, "name");
            if (!name.empty() && attribute(attributes, "class") == "QMenu") {
                form.menus.push_back({name, currentLine()});
            }
        } else if (std::strcmp(element, "addaction") == 0 && !widgets.empty()) {
            additions.emplace_back(attribute(attributes, "name"), widgets.back().first);
        } else if (actionDepth != 0 && depth == actionDepth + 1 && std::strcmp(element, "property") == 0) {
            property = attribute(attributes, "name");
            propertyDepth = depth;
            propertyLine = currentLine();
        } else if (propertyDepth != 0 && depth == propertyDepth + 1 &&
                   (std::strcmp(element, "string") == 0 || std::strcmp(element, "enum") == 0)) {
            collecting = true;
            isEnum = std::strcmp(element, "enum") == 0;
            value.clear();
        }
    }

    void onEnd(const char* element) {
        if (builder) {
            onBuilderEnd(element);
            --depth;
            return;
        }
        if (collecting && depth == propertyDepth + 1) {
            collecting = false;
            FormAction& action = form.actions.back();
            if (property == "shortcut") {
                action.shortcut = isEnum ? standardKeyText(value) : readKeySequence(value);
                action.line = propertyLine;
            } else if (property == "shortcutContext" && isEnum) {
                action.context = contextOf(value);
            }
        } else if (depth == propertyDepth) {
            propertyDepth = 0;
        } else if (depth == actionDepth) {
            actionDepth = 0;
        } else if (!widgets.empty() && depth == widgets.back().second) {
            widgets.pop_back();
        }
        --depth;
    }

    // A GtkBuilder file: the action names of widgets' "action-name" and of menu items, each item's
    // accel its action's shortcut, and the triggers of GtkShortcut objects that activate an action.
    void onBuilderStart(const char* element, const XML_Char** attributes) {
        const std::string name = attribute(attributes, "name");
        if (std::strcmp(element, "item") == 0) {
            item = BuilderItem{depth, {}, {}, 0, 0};
        } else if (std::strcmp(element, "object") == 0 && attribute(attributes, "class") == "GtkShortcut") {
            shortcutObject = BuilderItem{depth, {}, {}, 0, 0};
        } else if ((std::strcmp(element, "attribute") == 0 && (name == "action" || name == "accel")) ||
                   (std::strcmp(element, "property") == 0 &&
                    (name == "action-name" || name == "trigger" || name == "action"))) {
            property = name;
            propertyLine = currentLine();
            collecting = true;
            value.clear();
        }
    }

    void onBuilderEnd(const char* /*element*/) {
        if (collecting) {
            collecting = false;
            BuilderItem* owner = shortcutObject.depth != 0 ? &shortcutObject : item.depth != 0 ? &item : nullptr;
            if (property == "action-name") {
                addBuilderAction(value, propertyLine, "", 0);
            } else if (owner != nullptr && (property == "action" || property == "accel")) {
                (property == "accel" ? owner->accel : owner->action) = value;
                (property == "accel" ? owner->accelLine : owner->actionLine) = propertyLine;
            } else if (owner != nullptr && property == "trigger") {
                owner->accel = value;
                owner->accelLine = propertyLine;
            }
        } else if (depth == item.depth) {
            addBuilderAction(item.action, item.actionLine, item.accel, item.accelLine);
            item = BuilderItem();
        } else if (depth == shortcutObject.depth) {
            // "action(win.save)" activates an action; "activate", "signal(...)" and "nothing" none.
            const std::string& named = shortcutObject.action;
            if (named.rfind("action(", 0) == 0 && named.size() > 8 && named.back() == ')') {
                // A trigger may offer alternatives ("<Control>s|<Control>S"): the first is the one shown.
                const std::string trigger = shortcutObject.accel.substr(0, shortcutObject.accel.find('|'));
                addBuilderAction(named.substr(7, named.size() - 8), shortcutObject.actionLine, trigger,
                                 shortcutObject.accelLine);
            }
            shortcutObject = BuilderItem();
        }
    }

    // An action of a GtkBuilder file, once however many widgets and items name it; the first
    // accelerator given for it is its shortcut.
    void addBuilderAction(const std::string& name, int line, const std::string& accelerator, int acceleratorLine) {
        if (name.empty()) {
            return;
        }
        const std::string key = accelerator.empty() ? std::string() : readAccelerator(accelerator);
        const auto known = builderActions.find(name);
        if (known == builderActions.end()) {
            builderActions.emplace(name, form.actions.size());
            form.actions.push_back(
                {name, key, key.empty() ? line : acceleratorLine, line, ShortcutContext::Window, {}});
            return;
        }
        FormAction& action = form.actions[known->second];
        if (action.shortcut.empty() && !key.empty()) {
            action.shortcut = key;
            action.line = acceleratorLine;
        }
    }

    // "Qt::WidgetShortcut" or "WidgetShortcut" and the others; the window for any other text.
    static ShortcutContext contextOf(const std::string& text) {
        const std::string name = text.rfind("Qt::", 0) == 0 ? text.substr(4) : text;
        if (name == "WidgetShortcut") {
            return ShortcutContext::Widget;
        }
        if (name == "WidgetWithChildrenShortcut") {
            return ShortcutContext::WidgetWithChildren;
        }
        return name == "ApplicationShortcut" ? ShortcutContext::Application : ShortcutContext::Window;
    }

    XML_Parser parser;
    Form form;
    int depth = 0;
    int actionDepth = 0;    // the depth of the <action> being read, 0 outside one
    int propertyDepth = 0;  // the depth of its <property> being read, 0 outside one
    std::string property;
    int propertyLine = 0;
    bool collecting = false;
    bool isEnum = false;
    std::string value;
    // A GtkBuilder menu item or GtkShortcut being read: its depth (0 outside one), its action and
    // its accelerator with their lines.
    struct BuilderItem {
        int depth = 0;
        std::string action;
        std::string accel;
        int actionLine = 0;
        int accelLine = 0;
    };
    bool builder = false;
    BuilderItem item;
    BuilderItem shortcutObject;
    std::map<std::string, std::size_t> builderActions;           // each action's place in form.actions
    std::vector<std::pair<std::size_t, int>> widgets;            // the open widgets: place and depth
    std::vector<std::pair<std::string, std::size_t>> additions;  // <addaction> names and their widgets
};

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

bool formsSupported() { return true; }

Form readForm(const std::string& fileName) {
    const FileError unreadable("cannot read the form '" + fileName + "'", {fileName, 0}, "cannot read the form");
    std::ifstream input(fileName, std::ios::binary);
    if (!input) {
        throw unreadable;
    }
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) {
        throw std::bad_alloc();
    }
    FormParser reading(parser.get());
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(parser.get(), &FormParser::start, &FormParser::end);
    XML_SetCharacterDataHandler(parser.get(), &FormParser::text);
    // Expat parses a token that a block leaves unfinished again from its start with the next
    // block (unless its reparse deferral, of expat 2.6 on, waits), so blocks of one size make a
    // long token (a comment, an attribute of megabytes) cost its length squared. A block twice as
    // long as the bytes still pending makes a token's parses cost a few times its length at most.
    constexpr std::streamsize kBlock = 16384;
    constexpr std::streamsize kLargestBlock = std::streamsize(1) << 30;
    std::vector<char> buffer(static_cast<std::size_t>(kBlock));
    XML_Index fed = 0;
    for (;;) {
        const XML_Index pending = fed - XML_GetCurrentByteIndex(parser.get());
        const std::streamsize wanted =
            std::clamp<std::streamsize>(2 * static_cast<std::streamsize>(pending), kBlock, kLargestBlock);
        buffer.resize(static_cast<std::size_t>(wanted));
        input.read(buffer.data(), wanted);
        // A folder opens but fails its first read, and a file may fail partway: neither is a form.
        if (input.bad()) {
            throw unreadable;
        }
        const auto count = static_cast<int>(input.gcount());
        fed += count;
        const bool last = input.eof();
        if (XML_Parse(parser.get(), buffer.data(), count, last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            const int line = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
            const std::string error = XML_ErrorString(XML_GetErrorCode(parser.get()));
            std::string what = "the form '" + fileName + "' is no well-formed XML at line " + utils::intToString(line);
            what.append(": ").append(error);
            throw FileError(what, {fileName, line}, "the form is no well-formed XML: " + error);
        }
        if (last) {
            return reading.takeForm();
        }
    }
}

#else

bool formsSupported() { return false; }

Form readForm(const std::string& /*fileName*/) {
    throw UsageError("--form: this quorvel-check was built without libexpat, which reads forms");
}

#endif

}  // namespace quorvel::check
