// Checker: reads action files with the library's reader and applies them to one group manager.
#include "check/Checker.h"

#include <ios>
#include <iostream>
#include <streambuf>

#include "actionGroup/ParseClusters.h"

namespace quorvel::check {

namespace {

// The reader writes its messages straight to std::cerr and tells its caller nothing, so the
// only sign that a file was not clean is that something went out on std::cerr meanwhile.
class CountingBuffer : public std::streambuf {
public:
    explicit CountingBuffer(std::streambuf* forward) : target(forward) {}
    std::streamsize written() const { return count; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        ++count;
        return target->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char_type* text, std::streamsize size) override {
        count += size;
        return target->sputn(text, size);
    }
    int sync() override { return target->pubsync(); }

private:
    std::streambuf* target;
    std::streamsize count = 0;
};

/// Counts what is written on std::cerr while it lives, passing everything through.
class ErrorWatch {
public:
    ErrorWatch() : original(std::cerr.rdbuf()), buffer(original) { std::cerr.rdbuf(&buffer); }
    ~ErrorWatch() { std::cerr.rdbuf(original); }
    ErrorWatch(const ErrorWatch&) = delete;
    ErrorWatch& operator=(const ErrorWatch&) = delete;

    bool anything() const { return buffer.written() > 0; }

private:
    std::streambuf* original;
    CountingBuffer buffer;
};

}  // namespace

Checker::Checker(std::optional<std::set<std::string>> names) : everyNameCounts(!names) {
    Handle::setNameMethod(&Item::getName);
    Handle::setStateMethod(&Item::setState);
    if (names) {
        for (const std::string& name : *names) {
            add(name);
        }
    }
}

bool Checker::checkFile(const std::string& fileName) {
    ErrorWatch watch;
    actionGroup::ParseClusters reader(fileName.c_str());
    for (auto statement = reader.begin(); statement != reader.end(); ++statement) {
        const Handle* a = member(statement->left);
        const Handle* b = member(statement->right);
        if (a == nullptr || b == nullptr) {
            // A program would skip the statement without a word; here it is worth one.
            std::cerr << fileName << "#Unknown member at line:" << statement.getLineNumber() << " ["
                      << statement.getLine() << "]" << std::endl;
            continue;
        }
        manager.applyStatement(statement->operatorCode, *a, *b);
    }
    return !watch.anything();
}

const Checker::Handle* Checker::member(const std::string& name) {
    if (everyNameCounts && members.find(name) == members.end()) {
        add(name);
    }
    const auto found = members.find(name);
    return found == members.end() ? nullptr : &found->second;
}

void Checker::add(const std::string& name) {
    Item* item = items.emplace(name, std::make_unique<Item>(name)).first->second.get();
    members.emplace(name, Handle(item));
}

}  // namespace quorvel::check
