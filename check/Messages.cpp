// Messages: the "#:" texts of action files as a catalogue for translators, gettext's or Qt's.
#include "check/Messages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <utility>

#include "actionGroup/ActionStates.h"
#include "check/Checker.h"
#include "check/Item.h"

namespace quorvel::check {

namespace {

using States = actionGroup::ActionStates<Item>;
using Place = std::pair<std::string, int>;

// One message of the catalogue: a text, every place it stands, and what translators should know.
struct Entry {
    std::string text;
    std::vector<Place> places;
    std::string note;
    bool qtFormat = false;  // holds the placeholders %1 and %2, which a translation must keep
};

struct Phrase {
    const char* id;
    const char* note;
};

// The texts that hintsOf makes a hint of states' labels with, translated as the labels are.
const std::array<Phrase, 3> kPhrases{{
    {States::kAvailableIn,
     "Why an action is off, made of the labels of the states that would turn it on: %1 is their list, "
     "joined with the two phrases below."},
    {States::kListPair, "Joins the labels of a list but the last: %1 is the list so far, %2 the next label."},
    {States::kListLast, "Joins the last label to a list: %1 is the list so far, %2 the last label."},
}};

std::vector<Entry> entriesOf(const std::vector<Message>& messages) {
    std::vector<Entry> entries;
    std::map<std::string, std::size_t> numbers;
    const auto entry = [&entries, &numbers](const std::string& text) -> Entry& {
        const auto [found, fresh] = numbers.emplace(text, entries.size());
        if (fresh) {
            entries.push_back({text, {}, {}, false});
        }
        return entries[found->second];
    };
    bool labels = false;
    for (const Message& message : messages) {
        Entry& made = entry(message.text);
        Place place{message.file, message.line};
        // A file given twice without --layers is read twice, at the same places.
        if (std::find(made.places.begin(), made.places.end(), place) == made.places.end()) {
            made.places.push_back(std::move(place));
        }
        labels = labels || message.label;
    }
    if (labels) {
        for (const Phrase& phrase : kPhrases) {
            Entry& made = entry(phrase.id);
            made.note = phrase.note;
            made.qtFormat = true;
        }
    }
    return entries;
}

// The text as a C string literal, as a PO file quotes it: UTF-8 as it is, control bytes escaped.
std::string cQuoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default:
                if (byte < 32 || byte == 127) {
                    out += '\\';
                    out += static_cast<char>('0' + (byte >> 6));
                    out += static_cast<char>('0' + ((byte >> 3) & 7));
                    out += static_cast<char>('0' + (byte & 7));
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// A reference's file name: gettext separates references by blanks, so a name holding one is
// enclosed in Unicode's isolates, as xgettext writes it.
std::string referenceName(const std::string& file) {
    const std::string name = gnuFileName(file);
    return name.find(' ') == std::string::npos ? name : "\xE2\x81\xA8" + name + "\xE2\x81\xA9";
}

void writePot(std::ostream& os, const std::vector<Entry>& entries) {
    os << "# Hints and state labels of quorvel action files, for translators.\n"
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
    for (const Entry& entry : entries) {
        os << "\n";
        if (!entry.note.empty()) {
            os << "#. " << entry.note << "\n";
        }
        for (const Place& place : entry.places) {
            os << "#: " << referenceName(place.first) << ":" << place.second << "\n";
        }
        if (entry.qtFormat) {
            os << "#, qt-format\n";
        }
        os << "msgid " << cQuoted(entry.text) << "\nmsgstr \"\"\n";
    }
}

// The text as XML character data (or, with `attribute`, an attribute's value). A control byte,
// which XML cannot hold, is written as Qt Linguist's own <byte> element; a file name has none.
std::string xmlEscaped(const std::string& text, bool attribute) {
    static const char* const kHexDigits = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += attribute ? "&quot;" : "\""; break;
            default:
                if ((byte < 32 && c != '\t') || byte == 127) {
                    out += "<byte value=\"x";
                    if (byte >= 16) {
                        out += kHexDigits[byte >> 4];
                    }
                    out += kHexDigits[byte & 15];
                    out += "\"/>";
                } else {
                    out += c;
                }
        }
    }
    return out;
}

void writeTs(std::ostream& os, const std::vector<Entry>& entries) {
    os << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
          "<!DOCTYPE TS>\n"
          "<TS version=\"2.1\">\n"
          "<context>\n"
          "    <name>"
       << kMessageContext << "</name>\n";
    for (const Entry& entry : entries) {
        os << "    <message>\n";
        for (const Place& place : entry.places) {
            os << "        <location filename=\"" << xmlEscaped(gnuFileName(place.first), true) << "\" line=\""
               << place.second << "\"/>\n";
        }
        os << "        <source>" << xmlEscaped(entry.text, false) << "</source>\n";
        if (!entry.note.empty()) {
            os << "        <extracomment>" << xmlEscaped(entry.note, false) << "</extracomment>\n";
        }
        os << "        <translation type=\"unfinished\"/>\n"
              "    </message>\n";
    }
    os << "</context>\n"
          "</TS>\n";
}

}  // namespace

bool catalogueNamed(const std::string& name, Catalogue& form) {
    if (name != "pot" && name != "ts") {
        return false;
    }
    form = name == "pot" ? Catalogue::Pot : Catalogue::Ts;
    return true;
}

void writeCatalogue(std::ostream& os, const std::vector<Message>& messages, Catalogue form) {
    const std::vector<Entry> entries = entriesOf(messages);
    if (form == Catalogue::Ts) {
        writeTs(os, entries);
    } else {
        writePot(os, entries);
    }
}

}  // namespace quorvel::check
