#pragma once
// The 32 dataset commands: their numbering, captions, shortcuts, menu groups and separator
// blocks, the 28 tool-bar buttons with their glyphs, commands, gap blocks and hints, and the
// command states the command manager sends.

#include <QKeySequence>
#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>

enum TCommandIndex {
    ciShowBrowser, ciShowDetail, ciPrint, ciShowDeletedRecords, ciApplyUpdates, ciCancelUpdates, ciFilter, ciSort,
    ciOrderFields, ciBookMarkSet, ciBookMarkGoto, ciSetDuplicFields, ciSetTemplates, ciRefresh, ciFirstLevel,
    ciPrevLevel, ciNextLevel, ciLocate, ciFirst, ciPriorSet, ciPrior, ciNext, ciNextSet, ciLast,
    ciInsertFromTemplate, ciDuplicate, ciInsert, ciDelete, ciEdit, ciRevert, ciPost, ciCancel
};
constexpr int CommandCount = 32;

// The menu items: the same members in the same order.
enum TNavMenuItem {
    miShowBrowser, miShowDetail, miPrint, miShowDeletedRecords, miApplyUpdates, miCancelUpdates, miFilter, miSort,
    miOrderFields, miBookMarkSet, miBookMarkGoto, miSetDuplicFields, miSetTemplates, miRefresh, miFirstLevel,
    miPrevLevel, miNextLevel, miLocate, miFirst, miPriorSet, miPrior, miNext, miNextSet, miLast,
    miInsertFromTemplate, miDuplicate, miInsert, miDelete, miEdit, miRevert, miPost, miCancel
};

// The tool-bar buttons, in the order they are laid out.
enum TNavigateBtn {
    nbShowBrowser, nbShowDetail, nbFirstLevel, nbPrevLevel, nbNextLevel, nbFirst, nbPriorSet, nbPrior, nbNext,
    nbNextSet, nbLast, nbRefresh, nbBookMarkSet, nbBookMarkGoto, nbLocate, nbSort, nbFilter, nbInsertFromTemplate,
    nbDuplicate, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRevert, nbApplyUpdates, nbCancelUpdates, nbPrint
};
constexpr int ButtonCount = 28;

// A set of members of one of the enumerations above.
template <typename E>
class TEnumSet {
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> Members)
    {
        for (E m : Members)
            bits_ |= bit(m);
    }
    constexpr bool contains(E Member) const { return (bits_ & bit(Member)) != 0; }
    constexpr void insert(E Member) { bits_ |= bit(Member); }
    constexpr void remove(E Member) { bits_ &= ~bit(Member); }
    constexpr bool operator==(const TEnumSet&) const = default;

private:
    static constexpr std::uint64_t bit(E m) { return std::uint64_t(1) << int(m); }
    std::uint64_t bits_ = 0;
};
using TCommandsIndex = TEnumSet<TCommandIndex>;
using TMenuSet = TEnumSet<TNavMenuItem>;
using TButtonSet = TEnumSet<TNavigateBtn>;

// The state of every command, one byte each: a set of the flags below; 0 is visible and
// disabled.
using TCommandsState = std::array<std::uint8_t, CommandCount>;
enum TCommandStateFlag : std::uint8_t {
    csUnchanged = 1,   // leave this command as it is
    csHidden = 2,
    csEnabled = 4,
    csDown = 8,
    csChecked = 16,
};

enum TCommandGroup { cgForm, cgTable, cgRecord };

struct TCommandInfo {
    const char* Caption;     // the menu item's text (UTF-8)
    const char* ShortCut;    // portable key sequence text; empty for none
    TCommandGroup Group;
    int Threshold;           // the separator block's threshold; -1 outside the blocks
    int Button;              // the button (TNavigateBtn) of the command; -1 for none
};

struct TButtonInfo {
    const char* Glyph;       // the glyph's resource name
    TCommandIndex Command;
    int Threshold;           // the gap block's threshold; -1 for the first block
    const char* Hint;        // ends with "|": all of it is the short hint
};

const TCommandInfo& CommandInfo(TCommandIndex Index);
const TButtonInfo& ButtonInfo(TNavigateBtn Button);
QString CommandCaption(TCommandIndex Index);
QKeySequence CommandShortCut(TCommandIndex Index);
// "&Formulář", "&Tabulka", "&Záznam".
QString GroupCaption(TCommandGroup Group);
