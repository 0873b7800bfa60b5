#pragma once
// Finding how a text was misread, by itself: the repairs of one and of two
// misreadings (misreading.h) are ranked by how plausible their results are
// (plausibility.h), and the best is taken only when it is clearly more
// plausible than the text as it stands.

#include "misreading.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Verdict {
    Repaired,    // a misreading was found; the text is its repair
    LooksRight,  // the text reads as it is
    NotSure,     // something may be wrong, but no repair is clearly right
};

// The misreadings a text went through, in the order they happened.
using Layers = std::vector<Misreading>;

struct Candidate {
    Layers layers;
    std::u16string text;  // the repair (of the part looked at, for a long text)
    double cost;          // in bits, the misreadings' own likelihood included: the lower, the more plausible
    double evidence = 0;  // bits of it that are UTF-8's own (see Utf8Evidence)
    // Set when the text lost bytes on the way (UnmisreadLoosely): how its
    // spaces within sequences were read.
    std::optional<utf8::SpaceInSequence> loosely;
    size_t lost = 0;         // characters it lost bytes of
    size_t spacesTaken = 0;  // plain spaces in it taken for a no-break space's byte
    size_t cutBySpace = 0;   // of those lost, ones a plain space cut short amid a script without spaces (CutBySpace)
    size_t strayLost = 0;    // of those lost, ones whose bytes name a script the letters beside them are not in
    bool inPlaces = false;   // misread only in places, the rest right (UnmisreadInPlaces)
    // When it lost characters: the text with each the likeliest of those it
    // may have been, which it is costed by (a lost character costs as much
    // as one that came through). Empty otherwise.
    std::u16string costedAs;
    std::u16string_view Costed() const { return costedAs.empty() ? std::u16string_view(text) : costedAs; }
};

// How much a text says about how it was misread: by the characters above
// ASCII it holds (a single one, an accent in a sentence, says little), a
// tier less for a short text, whose few say least (kScant).
enum Evidence { kScant, kOneCharacter, kFewCharacters, kSomeCharacters, kManyCharacters, kEvidenceTiers };
Evidence EvidenceOf(std::u16string_view text);

// When a repair is taken, by the evidence: it makes the text at least
// gain bits more plausible, and beats any repair that gives another text
// by lead bits. Below doubt bits of gain the text looks right. (Tuned by
// eval/evaluate.)
struct Judgement {
    double gain[kEvidenceTiers];
    double lead[kEvidenceTiers];
    double doubt;
    // Enough for a repair that makes known words of unknown ones
    // (MakesKnownWords), whatever the evidence.
    double knownGain, knownLead;
    // Whether parts are repaired only when none is left in doubt (a line
    // repaired, the next "not sure", is no repair).
    bool allPartsOrNone = false;
};
extern const Judgement kJudgement;
extern const Judgement kUnaskedJudgement;  // stricter: for repairs nobody asked for

struct Ranking {
    Verdict verdict = Verdict::LooksRight;
    std::u16string judged;  // the text, or the part of a long one that was looked at
    double cost = 0;  // of the text as it stands (of the part looked at)
    std::vector<Candidate> candidates;  // the most plausible first; when Repaired, the first is taken
};

// The candidate repairs of a text, and the verdict on them. A long text is
// judged by a part of it: several hundred characters around the ones
// that are not ASCII.
Ranking RankRepairs(std::u16string_view text, const Judgement& judgement = kJudgement);

struct AutoRepair {
    Verdict verdict = Verdict::LooksRight;
    Layers layers;        // when Repaired
    std::u16string text;  // the whole repaired text, when Repaired
    size_t lost = 0;      // characters whose bytes were lost on the way, given as U+FFFD in text
};

// Who asks for a repair: the user (a key, the menu), or nobody (text as it
// is copied), when only a repair that is right by a wide margin is made.
enum class Asking { Asked, Unasked };

AutoRepair RepairAutomatically(std::u16string_view text, Asking asking = Asking::Asked);

// Text of which only parts were misread (a misread name in a right
// sentence, misread lines among right ones): each part that a misreading
// clearly repairs repaired, the rest as it was; nothing when no part is.
// The layers are those of the largest part repaired. `whole` is the
// text's own ranking, which stands for a part that holds all of it but ASCII.
// Texts longer than kMostPartsUnits are repaired whole or not at all:
// judging every part of them would cost more than a repair is allowed.
constexpr size_t kMostPartsUnits = 4096;
std::optional<AutoRepair> RepairParts(std::u16string_view text, const Judgement& judgement, const Ranking& whole);
// The same, even where one misreading undoes the whole text (which
// RepairParts leaves to it).
std::optional<AutoRepair> RepairEachPart(std::u16string_view text, const Judgement& judgement, const Ranking& whole);

// The best candidate's misreadings undone in the whole text; for a long text
// judged by a part, else the likeliest misreadings that give that part the
// same repair (code pages that differ only in characters the part lacks).
// Nothing when none holds throughout.
std::optional<AutoRepair> UndoWhole(std::u16string_view text, const Ranking& ranking);

// Whether a repair's letters make words of some language at all (a repair
// must: see auto_repair.cpp). The ASCII between its words (digits,
// punctuation) is left out of the count, but in a repair that keeps parts
// of the misread text or lost bytes on the way: it may hold a ? for a
// byte, amid what is left of the misreading.
bool ReadsAsWords(const Candidate& repair);

// Whether the best repair of a text is one in itself, whatever it gains:
// its letters make words, the text holds a character a misreading could
// have made, and the repair shows none of the signs of a wrong one (a sign
// of misread text left between letters, a rare letter the text did not
// hold, letters beyond Latin standing alone, a word of two scripts, a word
// whose case shifts up again and again; see auto_repair.cpp). A repair is
// taken only then.
bool PlausibleRepair(std::u16string_view text, const Candidate& best);

// Whether a repair of a text of some words changes a letter or two of a
// word at the most, and makes of each word it changes one that a language
// knows and did not know as it stood.
bool MakesKnownWords(std::u16string_view text, std::u16string_view repaired);

// Undoes misreadings, the last one first; nothing when the text is not them.
std::optional<std::u16string> UndoLayers(std::u16string_view text, const Layers& layers);

// "UTF-8 read as Windows-1251"; two different ones joined by ", then ";
// one done twice: "UTF-8 read as Windows-1252, twice".
std::string Describe(const Layers& layers);
