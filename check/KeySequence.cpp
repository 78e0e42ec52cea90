// KeySequence: key texts read as Qt 6 reads them, without Qt.
#include "check/KeySequence.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <utility>
#include <vector>

namespace quorvel::check {

namespace {

// The modifiers in the order Qt writes them.
constexpr std::array<const char*, 5> kModifiers{{"Meta", "Ctrl", "Alt", "Shift", "Num"}};

// Qt's portable names of the keys that are no single character, and the other names it reads for
// them; the names are matched without regard to case.
constexpr std::array<std::pair<const char*, const char*>, 54> kKeyNames{{
    {"Esc", "Esc"},
    {"Escape", "Esc"},
    {"Tab", "Tab"},
    {"Backtab", "Backtab"},
    {"Backspace", "Backspace"},
    {"Return", "Return"},
    {"Enter", "Enter"},
    {"Ins", "Ins"},
    {"Insert", "Ins"},
    {"Del", "Del"},
    {"Delete", "Del"},
    {"Pause", "Pause"},
    {"Print", "Print"},
    {"Print Screen", "Print"},
    {"SysReq", "SysReq"},
    {"Clear", "Clear"},
    {"Home", "Home"},
    {"End", "End"},
    {"Left", "Left"},
    {"Up", "Up"},
    {"Right", "Right"},
    {"Down", "Down"},
    {"PgUp", "PgUp"},
    {"Page Up", "PgUp"},
    {"PgDown", "PgDown"},
    {"Page Down", "PgDown"},
    {"CapsLock", "CapsLock"},
    {"Caps Lock", "CapsLock"},
    {"NumLock", "NumLock"},
    {"Num Lock", "NumLock"},
    {"ScrollLock", "ScrollLock"},
    {"Scroll Lock", "ScrollLock"},
    {"Menu", "Menu"},
    {"Help", "Help"},
    {"Back", "Back"},
    {"Forward", "Forward"},
    {"Stop", "Stop"},
    {"Refresh", "Refresh"},
    {"Space", "Space"},
    {"Volume Down", "Volume Down"},
    {"Volume Mute", "Volume Mute"},
    {"Volume Up", "Volume Up"},
    {"Media Play", "Media Play"},
    {"Media Stop", "Media Stop"},
    {"Media Previous", "Media Previous"},
    {"Media Next", "Media Next"},
    {"Media Pause", "Media Pause"},
    {"Home Page", "Home Page"},
    {"Favorites", "Favorites"},
    {"Search", "Search"},
    {"Zoom In", "Zoom In"},
    {"Zoom Out", "Zoom Out"},
    {"Copy", "Copy"},
    {"Paste", "Paste"},
}};

constexpr std::size_t kMostKeys = 4;
constexpr int kFunctionKeys = 35;

bool sameLetters(const std::string& text, std::size_t at, const std::string& name) {
    if (text.size() - at < name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
            std::tolower(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

// The portable name of one key's text, or empty for a name Qt does not know.
std::string keyName(const std::string& key) {
    if (key.size() == 1) {
        std::string letter = key;
        letter[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        return letter;
    }
    for (const auto& [name, portable] : kKeyNames) {
        if (key.size() == std::char_traits<char>::length(name) && sameLetters(key, 0, name)) {
            return portable;
        }
    }
    if (key.size() <= 3 && std::tolower(static_cast<unsigned char>(key[0])) == 'f') {
        int number = 0;
        for (std::size_t i = 1; i < key.size(); ++i) {
            if (std::isdigit(static_cast<unsigned char>(key[i])) == 0) {
                return "";
            }
            number = number * 10 + (key[i] - '0');
        }
        if (number >= 1 && number <= kFunctionKeys && key[1] != '0') {
            return "F" + std::to_string(number);
        }
        return "";
    }
    // A character beyond ASCII (its UTF-8 bytes) is one key; its case is left as it is.
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    return length == key.size() ? key : "";
}

// GTK's modifiers, matched without regard to case, and Qt's names for them.
constexpr std::array<std::pair<const char*, const char*>, 11> kGtkModifiers{{
    {"<Control>", "Ctrl"},
    {"<Ctrl>", "Ctrl"},
    {"<Ctl>", "Ctrl"},
    {"<Primary>", "Ctrl"},
    {"<Shift>", "Shift"},
    {"<Shft>", "Shift"},
    {"<Alt>", "Alt"},
    {"<Mod1>", "Alt"},
    {"<Super>", "Meta"},
    {"<Meta>", "Meta"},
    {"<Hyper>", "Meta"},
}};

// GDK's names of keys that Qt names otherwise; others (F1, Home, Left, a letter) are Qt's too.
constexpr std::array<std::pair<const char*, const char*>, 22> kGdkKeys{{
    {"Delete", "Del"},
    {"BackSpace", "Backspace"},
    {"KP_Enter", "Enter"},
    {"Escape", "Esc"},
    {"ISO_Left_Tab", "Backtab"},
    {"Insert", "Ins"},
    {"Page_Up", "PgUp"},
    {"Prior", "PgUp"},
    {"Page_Down", "PgDown"},
    {"Next", "PgDown"},
    {"space", "Space"},
    {"plus", "+"},
    {"minus", "-"},
    {"equal", "="},
    {"comma", ","},
    {"period", "."},
    {"slash", "/"},
    {"backslash", "\\"},
    {"semicolon", ";"},
    {"apostrophe", "'"},
    {"bracketleft", "["},
    {"bracketright", "]"},
}};

}  // namespace

std::string readKeySequence(const std::string& text) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        // The modifiers, each followed by '+', in any order and case.
        std::array<bool, kModifiers.size()> held{};
        for (bool more = true; more;) {
            more = false;
            for (std::size_t m = 0; m < kModifiers.size(); ++m) {
                const std::string modifier = std::string(kModifiers[m]) + "+";
                if (sameLetters(text, at, modifier) && at + modifier.size() < text.size()) {
                    held[m] = true;
                    at += modifier.size();
                    more = true;
                }
            }
        }
        // The key runs to the next ',' after its first character, so that ',' and '+' may be keys.
        const std::size_t comma = text.find(',', at + 1);
        const std::string key = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const std::string name = key.empty() ? std::string() : keyName(key);
        if (name.empty()) {
            return "";
        }
        std::string combination;
        for (std::size_t m = 0; m < kModifiers.size(); ++m) {
            if (held[m]) {
                combination += std::string(kModifiers[m]) + "+";
            }
        }
        keys.push_back(combination + name);
        if (comma == std::string::npos) {
            break;
        }
        // Blanks after a ',' are skipped; a ',' that ends the text leaves no key after it.
        at = comma + 1;
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        if (at == text.size()) {
            return "";
        }
    }
    std::string out;
    for (std::size_t i = 0; i < keys.size() && i < kMostKeys; ++i) {
        out += (i == 0 ? "" : ", ") + keys[i];
    }
    return out;
}

std::string readAccelerator(const std::string& accelerator) {
    std::string modifiers;
    std::size_t at = 0;
    while (at < accelerator.size() && accelerator[at] == '<') {
        const std::size_t close = accelerator.find('>', at);
        if (close == std::string::npos) {
            return "";
        }
        const std::string modifier = accelerator.substr(at, close + 1 - at);
        const auto known = std::find_if(kGtkModifiers.begin(), kGtkModifiers.end(), [&modifier](const auto& entry) {
            return modifier.size() == std::char_traits<char>::length(entry.first) &&
                   sameLetters(modifier, 0, entry.first);
        });
        if (known == kGtkModifiers.end()) {
            return "";
        }
        modifiers += std::string(known->second) + "+";
        at = close + 1;
    }
    std::string key = accelerator.substr(at);
    for (const auto& [gdk, qt] : kGdkKeys) {
        if (key == gdk) {
            key = qt;
            break;
        }
    }
    // A ',' within a key would end Qt's combination there; no GDK name holds one.
    if (key.empty() || (key != "," && key.find(',') != std::string::npos)) {
        return "";
    }
    return readKeySequence(modifiers + key);
}

}  // namespace quorvel::check
