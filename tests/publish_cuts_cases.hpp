#pragma once
// When the cuts of a run reach the system clipboard: the cases, run against
// the shared editor (tests/components) and each front end's own.
#include <ostream>
#include <string>
#include <vector>

namespace orbelin::testing {

struct CutsCase {
    const char* name;
    std::vector<const char*> before;  // lines cut before the run
    std::vector<const char*> run;     // lines cut during it
    std::vector<std::string> published;  // what the system clipboard is given, in order
};

inline void PrintTo(const CutsCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<CutsCase> publishCutsCases() {
    return {
        {"last_piece", {}, {"{1}x", "{2}y", "no cut"}, {"{2}"}},
        {"nothing_cut", {}, {"no braces", "none"}, {}},
        {"empty_run", {}, {}, {}},
        {"a_cut_before_the_run_is_not_the_runs", {"{0}z"}, {"no braces"}, {}},
        {"after_an_earlier_cut", {"{0}z"}, {"{5}w"}, {"{5}"}},
    };
}

// Cuts a line through its first '}', as the rule's first step does. The
// lines are static text, so the editor's clipboard may view them.
template <class Editor>
void cutThroughFirstBrace(Editor& ed, const char* line) {
    ed.setText(line);
    ed.setSelLength(ed.position("}"));
    ed.cutToClipboard();
}

}  // namespace orbelin::testing
