#pragma once

#include "components/VersionBlock.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// A set over an enumeration of at most as many values as TBits has bits.
template <typename TEnum, typename TBits>
class TEnumSet {
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<TEnum> Values) {
        for (const TEnum V : Values)
            Include(V);
    }

    constexpr bool Contains(TEnum V) const { return (FBits & Bit(V)) != 0; }
    constexpr void Include(TEnum V) { FBits = static_cast<TBits>(FBits | Bit(V)); }
    constexpr void Exclude(TEnum V) { FBits = static_cast<TBits>(FBits & ~Bit(V)); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TBits Bits() const { return FBits; }
    constexpr bool operator==(const TEnumSet&) const = default;

private:
    static constexpr TBits Bit(TEnum V) {
        return static_cast<TBits>(TBits{1} << static_cast<unsigned>(V));
    }

    TBits FBits = 0;
};

// The pre-defined items of a version resource, in the order of their ordinals.
enum class TPreDef : std::uint8_t {
    pdCompanyName,
    pdFileDescription,
    pdFileVersion,
    pdInternalName,
    pdLegalCopyright,
    pdLegalTrademarks,
    pdOriginalFilename,
    pdProductName,
    pdProductVersion,
    pdComments,
    pdBuildFlags,
};
constexpr std::size_t PreDefCount = 11;
using TPreDefs = TEnumSet<TPreDef, std::uint16_t>;

constexpr TPreDefs AllPreDefs = {
    TPreDef::pdCompanyName,      TPreDef::pdFileDescription, TPreDef::pdFileVersion,
    TPreDef::pdInternalName,     TPreDef::pdLegalCopyright,  TPreDef::pdLegalTrademarks,
    TPreDef::pdOriginalFilename, TPreDef::pdProductName,     TPreDef::pdProductVersion,
    TPreDef::pdComments,         TPreDef::pdBuildFlags,
};

// The string table keys and the list view captions of the items, by ordinal.
constexpr std::array<std::string_view, PreDefCount> PreDefKeys = {
    "CompanyName",    "FileDescription", "FileVersion",      "InternalName",
    "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
    "ProductVersion", "Comments",        "BuildFlags",
};
constexpr std::array<std::string_view, PreDefCount> PreDefCaptions = {
    "Company Name",    "File Description", "File Version",      "Internal Name",
    "Legal Copyright", "Legal Trademarks", "Original Filename", "Product Name",
    "Product Version", "Comments",         "Build Flags",
};

enum class TBuildFlag : std::uint8_t {
    bfDebug,
    bfInfoInferred,
    bfPatched,
    bfPreRelease,
    bfPrivate,
    bfSpecial
};
constexpr std::size_t BuildFlagCount = 6;
using TBuildFlags = TEnumSet<TBuildFlag, std::uint8_t>;

// The file-flag bit that sets each build flag, and its name, by ordinal.
constexpr std::array<std::uint32_t, BuildFlagCount> BuildFlagBits = {0x01, 0x10, 0x04,
                                                                     0x02, 0x08, 0x20};
constexpr std::array<std::string_view, BuildFlagCount> BuildFlagNames = {
    "Debug", "Info Inferred", "Patched", "Pre-Release", "Private", "Special",
};

// Something a version component can be linked to. It tells every component
// that asked when it goes away, so that no reference to it outlives it.
class TVersionInfoResource;

enum class TOperation { opInsert, opRemove };

class TLinkedControl {
public:
    TLinkedControl() = default;
    TLinkedControl(const TLinkedControl&) = delete;
    TLinkedControl& operator=(const TLinkedControl&) = delete;

    void FreeNotification(TVersionInfoResource& Component);
    void RemoveFreeNotification(TVersionInfoResource& Component);

protected:
    ~TLinkedControl() = default;
    // Each interface calls this first in its destructor, while the object is
    // still whole as that interface.
    void NotifyRemoval();

private:
    std::vector<TVersionInfoResource*> FObservers;
};

// A label that shows one value.
class TVersionLabel : public TLinkedControl {
public:
    virtual void SetCaption(const std::string& Caption) = 0;

protected:
    ~TVersionLabel() { NotifyRemoval(); }
};

// A list view in report style with rows of a caption and one value.
class TVersionListView : public TLinkedControl {
public:
    // Removes all columns and items.
    virtual void Clear() = 0;
    virtual void SetReportStyle() = 0;
    virtual void SetReadOnly(bool ReadOnly) = 0;
    virtual void SetColumnClick(bool ColumnClick) = 0;
    // A column sized to fit its header.
    virtual void AddColumn(const std::string& Caption) = 0;
    virtual void AddItem(const std::string& Caption, const std::string& Value) = 0;

protected:
    ~TVersionListView() { NotifyRemoval(); }
};

// A view on the fixed part of the loaded block; all zero without one.
class TFixedFileVersionInfo {
public:
    void SetFixedPart(const std::optional<TFixedFileInfo>& Fixed) { FFixed = Fixed; }
    bool HasFixedPart() const { return FFixed.has_value(); }

    std::uint32_t FileVersionMS() const { return FFixed ? FFixed->dwFileVersionMS : 0; }
    std::uint32_t FileVersionLS() const { return FFixed ? FFixed->dwFileVersionLS : 0; }
    std::uint32_t ProductVersionMS() const { return FFixed ? FFixed->dwProductVersionMS : 0; }
    std::uint32_t ProductVersionLS() const { return FFixed ? FFixed->dwProductVersionLS : 0; }
    // From the file flags; the flags mask is not applied.
    TBuildFlags BuildFlags() const;

private:
    std::optional<TFixedFileInfo> FFixed;
};

class TVersionNumberInformation {
public:
    void Assign(std::uint32_t VersionMS, std::uint32_t VersionLS, std::string VersionString);
    void Invalidate();

    bool Valid() const { return FValid; }
    std::uint32_t VersionMS() const { return FVersionMS; }
    std::uint32_t VersionLS() const { return FVersionLS; }
    const std::string& VersionString() const { return FVersionString; }

    // Parts 0 to 3, most significant first; 0 when not valid or out of range.
    std::uint16_t NumberPart(int Index) const;
    // The version string when there is one, else the four parts; empty when not valid.
    std::string DisplayText() const;

private:
    bool FValid = false;
    std::uint32_t FVersionMS = 0;
    std::uint32_t FVersionLS = 0;
    std::string FVersionString;
};

using TVersionFilename = std::string;

// Reads the version block of an executable, by default the running program,
// and shows its values in linked labels and a list view.
class TVersionInfoResource {
public:
    TVersionInfoResource() = default;
    virtual ~TVersionInfoResource();
    TVersionInfoResource(const TVersionInfoResource&) = delete;
    TVersionInfoResource& operator=(const TVersionInfoResource&) = delete;

    // While the owner applies its layout settings the controls are left alone;
    // Loaded ends that and reads the block.
    void BeginLoading() { FLoading = true; }
    virtual void Loaded();
    virtual void Notification(TLinkedControl& Component, TOperation Operation);

    std::string Version() const { return "TVersionInfoResource v2.35"; }
    void SetVersion(std::string_view) {}

    const TVersionFilename& Filename() const { return FFilename; }
    void SetFilename(const TVersionFilename& Value);
    bool ForceEXE() const { return FForceEXE; }
    void SetForceEXE(bool Value);

    std::string CompanyName() const { return GetPredefString(0); }
    std::string FileDescription() const { return GetPredefString(1); }
    std::string InternalName() const { return GetPredefString(3); }
    std::string LegalCopyright() const { return GetPredefString(4); }
    std::string LegalTrademarks() const { return GetPredefString(5); }
    std::string OriginalFilename() const { return GetPredefString(6); }
    std::string ProductName() const { return GetPredefString(7); }
    std::string Comments() const { return GetPredefString(9); }

    TVersionLabel* VersionLabel() const { return FVersionLabel; }
    void SetVersionLabel(TVersionLabel* Value) {
        LinkLabel(FVersionLabel, Value, TPreDef::pdFileVersion);
    }
    TVersionListView* VersionListView() const { return FVersionListView; }
    void SetVersionListView(TVersionListView* Value);
    TVersionLabel* DescriptionLabel() const { return FDescriptionLabel; }
    void SetDescriptionLabel(TVersionLabel* Value) {
        LinkLabel(FDescriptionLabel, Value, TPreDef::pdFileDescription);
    }
    TVersionLabel* CopyrightLabel() const { return FCopyrightLabel; }
    void SetCopyrightLabel(TVersionLabel* Value) {
        LinkLabel(FCopyrightLabel, Value, TPreDef::pdLegalCopyright);
    }
    TVersionLabel* ProductLabel() const { return FProductLabel; }
    void SetProductLabel(TVersionLabel* Value) {
        LinkLabel(FProductLabel, Value, TPreDef::pdProductName);
    }

    TPreDefs ShowResource() const { return FShowResource; }
    void SetShowResource(TPreDefs Value);

    const TVersionNumberInformation& FileVersion() const { return FFileVersion; }
    const TVersionNumberInformation& ProductVersion() const { return FProductVersion; }
    const TFixedFileVersionInfo& FixedInfo() const { return FFixedInfo; }
    const std::vector<std::string>& Translations() const { return FTranslations; }
    std::size_t TranslationIndex() const { return FTranslationIndex; }

    // The value of the item with this ordinal; empty outside 0..10.
    std::string GetPredefString(int Ordinal) const;
    // Any key of the current string table; empty when there is none.
    std::string QueryStringValue(std::string_view Key) const;

    virtual std::string TargetFilename() const;
    virtual void UpdateLinkedControls();
    virtual void FillListView();
    virtual std::string BuildFlagsText() const;
    virtual void LoadVersionData();

private:
    void LinkLabel(TVersionLabel*& Slot, TVersionLabel* Value, TPreDef Shown);
    // After a slot went from Old to Value: stops notifications from Old when
    // no slot refers to it any more and asks them of Value. True when Value
    // is a control.
    bool Relink(TLinkedControl* Old, TLinkedControl* Value);
    bool IsLinked(const TLinkedControl* Control) const;

    TVersionBlock FBlock;
    TVersionFilename FFilename;
    std::vector<std::string> FTranslations;
    std::size_t FTranslationIndex = 0;
    TFixedFileVersionInfo FFixedInfo;
    bool FForceEXE = false;
    bool FLoading = false;
    TVersionNumberInformation FFileVersion;
    TVersionNumberInformation FProductVersion;
    TVersionLabel* FVersionLabel = nullptr;
    TVersionLabel* FCopyrightLabel = nullptr;
    TVersionLabel* FProductLabel = nullptr;
    TVersionLabel* FDescriptionLabel = nullptr;
    TVersionListView* FVersionListView = nullptr;
    TPreDefs FShowResource = AllPreDefs;
};

} // namespace vantreo
