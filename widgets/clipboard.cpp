/*
 * Keeps one pending text in a function-local static; each stage overwrites the one before, so only
 * the last is ever decoded, at publish.
 */
#include "clipboard.hpp"

#include <QClipboard>
#include <QGuiApplication>

#include "line_text.hpp"

namespace widgets {

namespace {

struct Staged {
    std::string bytes;  // reused, so staging a piece per line allocates nothing
    orbelin::TextEncoding encoding = orbelin::TextEncoding::Bytes;
    bool pending = false;
};

Staged& staged() {
    static Staged s;
    return s;
}

}  // namespace

void Clipboard::stage(std::string_view bytes, orbelin::TextEncoding encoding) {
    Staged& s = staged();
    // Copied, so the caller's view need not outlive this call.
    s.bytes.assign(bytes);
    s.encoding = encoding;
    s.pending = true;
}

bool Clipboard::hasStaged() { return staged().pending; }

void Clipboard::publish() {
    Staged& s = staged();
    if (!s.pending) return;
    // Clears only the flag; the string stays for reuse.
    s.pending = false;
    QGuiApplication::clipboard()->setText(displayText(s.bytes, s.encoding));
}

}  // namespace widgets
