#pragma once
// The long lines a list has measured lately, most recently used first, so
// repainting one measures nothing again. Each front end's LongLine says how
// a line is measured and drawn; this says only which ones are kept.
#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <string_view>

#include "orbelin/text_encoding.hpp"

namespace components {

template <class LongLine, std::size_t Kept>
class RecentLongLines {
public:
    // The measured form of `line`: these very bytes, which must outlive it.
    LongLine& of(std::string_view line, orbelin::TextEncoding encoding) {
        const auto same = [&](const std::unique_ptr<LongLine>& known) {
            return known->line().data() == line.data() && known->line().size() == line.size();
        };
        const auto found = std::find_if(lines_.begin(), lines_.end(), same);
        if (found != lines_.end()) {
            lines_.splice(lines_.begin(), lines_, found);
        } else {
            lines_.push_front(std::make_unique<LongLine>(line, encoding));
            if (lines_.size() > Kept) lines_.pop_back();
        }
        return *lines_.front();
    }

    void clear() noexcept { lines_.clear(); }

private:
    std::list<std::unique_ptr<LongLine>> lines_;
};

}  // namespace components
