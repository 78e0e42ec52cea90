// GioSupport: owned GObject references and a GInputStream as the std::streambuf the action-file reader reads.
#include "gtk/GioSupport.h"

#include <ios>

#include "actionGroup/CountingSink.h"

namespace quorvel::gtk {

StreamBuffer::int_type StreamBuffer::underflow() {
    if (stream == nullptr) {
        return traits_type::eof();
    }
    GError* error = nullptr;
    const gssize got = g_input_stream_read(stream, chunk.data(), chunk.size(), nullptr, &error);
    if (got < 0) {
        const std::string message = error != nullptr ? error->message : "read failed";
        g_clear_error(&error);
        // The istream turns this into badbit, which the reader reports as a read error.
        throw std::ios_base::failure(message);
    }
    if (got == 0) {
        return traits_type::eof();
    }
    setg(chunk.data(), chunk.data(), chunk.data() + got);
    return traits_type::to_int_type(chunk.front());
}

ObjectRef<GInputStream> openLocation(const std::string& location) {
    // A URI whose escapes are no escapes ("100%.txt", "%zz") names no file; GIO is not asked.
    if (g_uri_peek_scheme(location.c_str()) != nullptr) {
        gchar* const unescaped = g_uri_unescape_string(location.c_str(), nullptr);
        if (unescaped == nullptr) {
            return nullptr;
        }
        g_free(unescaped);
    }
    // One GFile for both forms: a URI by its scheme, anything else a path.
    const ObjectRef<GFile> file(g_file_new_for_commandline_arg(location.c_str()));
    GError* error = nullptr;
    ObjectRef<GInputStream> opened(G_INPUT_STREAM(g_file_read(file.get(), nullptr, &error)));
    g_clear_error(&error);
    return opened;
}

bool readStream(GInputStream* source, const actionGroup::DiagnosticSink& sink,
                const std::function<void(std::istream&, const actionGroup::DiagnosticSink&)>& apply) {
    StreamBuffer buffer(source);
    std::istream input(&buffer);
    return actionGroup::withCountingSink(sink,
                                         [&](const actionGroup::DiagnosticSink& counting) { apply(input, counting); });
}

}  // namespace quorvel::gtk
