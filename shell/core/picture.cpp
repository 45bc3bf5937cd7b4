/*
 * Parses an input picture into a tree of items and tests whether a text could be the start of what
 * the picture describes; also builds the number pictures that the range checks use. TPictureParser
 * walks the picture once by recursive descent and clears ok_ on an unbalanced bracket, a stray
 * separator or a dangling ';' or '*'. Only after a complete parse does TPrefixMatcher run. It
 * carries the set of text positions still reachable through each item and sets done_ as soon as
 * the end of the text is among them.
 */
#include "shell/core/picture.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <set>
#include <vector>

namespace shell {
namespace {

// A parsed picture: a sequence of items, each a character class, a literal, a group of
// alternative sequences, an optional sequence, or a repeated item.
struct TItem;
using TSequence = std::vector<TItem>;

struct TItem {
  // kLiteral is the default, so a character with no special meaning only needs its literal set.
  enum Kind { kDigit, kLetter, kAny, kLiteral, kGroup, kOptional, kRepeat } kind = kLiteral;
  char32_t literal = 0;
  std::vector<TSequence> alternatives;  // kGroup; kOptional and kRepeat use alternatives[0]
  int count = -1;                       // kRepeat: -1 any number
};

class TPictureParser {
 public:
  explicit TPictureParser(std::string_view picture) : s_(picture) {}

  // Succeeds only when nothing went wrong and the top-level sequence reached the picture's end; a
  // stray '}', ']' or ',' at top level clears ok_ in Item.
  bool Parse(TSequence& out) {
    out = Sequence("");
    return ok_ && pos_ == s_.size();
  }

 private:
  // Collects items up to a terminator, the picture's end or an error; the terminator itself is
  // left for the caller to consume.
  TSequence Sequence(std::string_view terminators) {
    TSequence seq;
    while (ok_ && pos_ < s_.size() && terminators.find(s_[pos_]) == std::string_view::npos) {
      seq.push_back(Item());
    }
    return seq;
  }

  TItem Item() {
    TItem item;
    // The item's first character is consumed before the switch, so nested calls start at what
    // follows it.
    const char c = s_[pos_++];
    switch (c) {
      case '#': item.kind = TItem::kDigit; break;
      case '?': case '&': item.kind = TItem::kLetter; break;
      case '@': case '!': item.kind = TItem::kAny; break;
      case ';':
        if (pos_ >= s_.size()) { ok_ = false; break; }
        // The character after ';' is a literal even when it is '#', '{' or ';'.
        item.literal = static_cast<unsigned char>(s_[pos_++]);
        break;
      case '{':
        item.kind = TItem::kGroup;
        for (;;) {
          // Each alternative ends at ',' or '}': "{a,b}" gives two sequences, "{}" gives one empty
          // sequence.
          item.alternatives.push_back(Sequence(",}"));
          if (pos_ >= s_.size()) { ok_ = false; break; }
          if (s_[pos_++] == '}') break;
        }
        break;
      case '[':
        item.kind = TItem::kOptional;
        item.alternatives.push_back(Sequence("]"));
        if (pos_ >= s_.size()) ok_ = false; else ++pos_;
        break;
      case '*': {
        item.kind = TItem::kRepeat;
        int count = 0;
        bool hasCount = false;
        // Reading stops once the count reaches 10000, and any further digits are parsed as items.
        // For "*123456#" the count is 12345 and the repeated item is the literal '6'.
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9' && count < 10000) {
          count = count * 10 + (s_[pos_++] - '0');
          hasCount = true;
        }
        item.count = hasCount ? count : -1;
        // A '*' with nothing after it, or after its count, is malformed.
        if (pos_ >= s_.size()) { ok_ = false; break; }
        // The repeated item is wrapped as a one-item sequence so that the matcher runs it like any
        // other sequence.
        item.alternatives.push_back(TSequence{Item()});
        break;
      }
      case '}': case ']': case ',': ok_ = false; break;
      default: item.literal = static_cast<unsigned char>(c); break;
    }
    return item;
  }

  std::string_view s_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Positions of the text reachable after matching; `done` is set as soon as the whole text is
// consumed anywhere, which is all a prefix match needs.
class TPrefixMatcher {
 public:
  explicit TPrefixMatcher(std::u32string_view text) : text_(text) {}

  bool Matches(const TSequence& picture) {
    std::set<size_t> at{0};
    Note(at);
    Sequence(picture, at);
    return done_;
  }

 private:
  void Note(const std::set<size_t>& at) {
    if (at.count(text_.size())) done_ = true;
  }

  // Applies each item to the whole set of positions. It stops when no position is left or the end
  // of the text has been reached, because further items cannot change a prefix match.
  std::set<size_t> Sequence(const TSequence& seq, std::set<size_t> at) {
    for (const TItem& item : seq) {
      if (at.empty() || done_) break;
      at = Item(item, at);
      Note(at);
    }
    return at;
  }

  bool Accepts(const TItem& item, char32_t c) const {
    switch (item.kind) {
      case TItem::kDigit: return c >= U'0' && c <= U'9';
      // Below 0x80 the C library decides what a letter is; every code point from 0xC0 upward
      // counts as one.
      case TItem::kLetter: return c < 0x80 ? std::iswalpha(static_cast<wint_t>(c)) != 0 : c >= 0xC0;
      case TItem::kAny: return true;
      default: return c == item.literal;
    }
  }

  std::set<size_t> Item(const TItem& item, const std::set<size_t>& at) {
    std::set<size_t> next;
    switch (item.kind) {
      case TItem::kGroup:
        for (const TSequence& alternative : item.alternatives) {
          const std::set<size_t> reached = Sequence(alternative, at);
          next.insert(reached.begin(), reached.end());
        }
        return next;
      case TItem::kOptional: {
        // An optional part gives the union of the positions after it and the positions that skip
        // it.
        next = Sequence(item.alternatives[0], at);
        next.insert(at.begin(), at.end());
        return next;
      }
      case TItem::kRepeat: {
        std::set<size_t> frontier = at;
        // Only an unbounded repeat keeps the positions of zero repetitions; a fixed count keeps
        // just the positions after its final round.
        if (item.count < 0) next = at;
        for (int k = 0; (item.count < 0 || k < item.count) && !frontier.empty() && !done_; ++k) {
          std::set<size_t> reached = Sequence(item.alternatives[0], frontier);
          frontier.clear();
          for (size_t p : reached) {
            // In an unbounded repeat only newly reached positions go into the next round, so the
            // loop ends once nothing new appears, even when the item can match empty text.
            if (item.count >= 0 || next.insert(p).second) frontier.insert(p);
          }
          if (item.count >= 0 && k + 1 == item.count) next = frontier;
        }
        return next;
      }
      default:
        for (size_t p : at) {
          // A class or literal moves each position whose character it accepts one step on;
          // positions at the end of the text drop out.
          if (p < text_.size() && Accepts(item, text_[p])) next.insert(p + 1);
        }
        return next;
    }
  }

  std::u32string_view text_;
  bool done_ = false;
};

}  // namespace

bool MatchesPicturePrefix(std::string_view picture, std::u32string_view text) {
  // The empty text is accepted before parsing, so even a malformed picture accepts it.
  if (text.empty()) return true;
  TSequence parsed;
  if (!TPictureParser(picture).Parse(parsed)) return false;
  return TPrefixMatcher(text).Matches(parsed);
}

std::string IntPicture(bool signedNumber, int digits) {
  std::string picture = signedNumber ? "{+,-,#}" : "{+,#}";
  // For 4 digits the result is "{+,-,#}###": the first place holds a sign or a digit.
  picture.append(static_cast<size_t>(std::max(0, digits - 1)), '#');
  return picture;
}

std::string RealPicture(bool signedNumber, int digits, int fractionDigits) {
  std::string picture = signedNumber ? "{+,-,#}" : "{+,#}";
  picture += '{';
  if (fractionDigits > 0) {
    // For 5 digits and 2 fraction digits, i runs from 0 to 3 and gives .##, #.##, ##.## and
    // ###.##, the last closed by '}'. The fraction part is cut to digits - i places.
    for (int i = 0; i <= digits - 2; ++i) {
      picture.append(static_cast<size_t>(i), '#');
      picture += '.';
      picture.append(static_cast<size_t>(std::min(fractionDigits, digits - i)), '#');
      picture += i < digits - 2 ? ',' : '}';
    }
    // With fewer than 2 digits the loop adds nothing, so the group is closed empty as "{}".
    if (digits < 2) picture += '}';
  } else {
    // Without fraction digits there is a single alternative: 3 digits give "{+,#}{###}".
    picture.append(static_cast<size_t>(std::max(0, digits)), '#');
    picture += '}';
  }
  return picture;
}

}  // namespace shell
