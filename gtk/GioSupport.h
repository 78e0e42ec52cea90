// GioSupport: owned GObject references and a GInputStream as the std::streambuf the action-file reader reads.
#pragma once

#include <gio/gio.h>

#include <array>
#include <functional>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

#include "actionGroup/Diagnostic.h"

namespace quorvel::gtk {

/// Drops one reference of a GObject.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

/// One owned reference of a GObject. Internal to the adapter, not installed.
template <typename T>
using ObjectRef = std::unique_ptr<T, ObjectUnref>;

/// The map a weak reference points at, with a reference of its own; null when it is gone.
inline ObjectRef<GActionMap> lockMap(GWeakRef& ref) {
    return ObjectRef<GActionMap>(G_ACTION_MAP(g_weak_ref_get(&ref)));
}

/// The reader's view of a GInputStream, a chunk at a time with blocking reads, so that a file is
/// never held whole; a read that fails fails the stream (badbit) instead of seeming to end. A null
/// stream reads as empty.
class StreamBuffer : public std::streambuf {
public:
    explicit StreamBuffer(GInputStream* source) : stream(source) {}

protected:
    int_type underflow() override;

private:
    GInputStream* stream;
    std::array<char, 16384> chunk{};
};

/// The file at `location`, a path (relative ones against the working directory) or a URI
/// (resource:///..., file:///...), opened for reading; null, when it cannot be opened or is a URI
/// with an invalid escape.
ObjectRef<GInputStream> openLocation(const std::string& location);

/// Runs `apply` once on a stream over `source` (as StreamBuffer reads it) with a sink that passes
/// every diagnostic on to `sink`; true when it passed none.
bool readStream(GInputStream* source, const actionGroup::DiagnosticSink& sink,
                const std::function<void(std::istream&, const actionGroup::DiagnosticSink&)>& apply);

}  // namespace quorvel::gtk
