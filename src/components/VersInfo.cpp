/*
 * Loads a version block for a chosen file, or for the running program or library, and pushes its
 * values into linked labels and a list view. LoadVersionData resets all derived state, fetches the
 * block with the size-then-fill pair, decodes the fixed part and the translation table, and fills
 * both version-number objects before UpdateLinkedControls writes captions. Controls and the
 * component hold pointers to each other, so every link goes through Relink and FreeNotification,
 * and each side drops the other when it is destroyed. Between BeginLoading and Loaded, setters
 * change state but leave the controls untouched.
 */
#include "components/VersInfo.h"

#include "components/Paths.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vantreo {

namespace {

// The string table used when the block has no translation table.
constexpr std::string_view DefaultTranslation = "040904E4";
// A translation entry of 0 stands for US English and the Windows Latin-1 code page.
constexpr std::uint16_t DefaultLanguage = 0x0409;
constexpr std::uint16_t DefaultCodePage = 0x04E4;

// The rows of the list view, most telling first.
constexpr std::array<TPreDef, PreDefCount> ListViewOrder = {
    TPreDef::pdProductName,    TPreDef::pdProductVersion,  TPreDef::pdCompanyName,
    TPreDef::pdLegalCopyright, TPreDef::pdLegalTrademarks, TPreDef::pdFileDescription,
    TPreDef::pdFileVersion,    TPreDef::pdInternalName,    TPreDef::pdOriginalFilename,
    TPreDef::pdBuildFlags,     TPreDef::pdComments,
};

// Views the bytes of Value without copying, so the span is usable only while Value is alive and
// unchanged; LoadVersionData decodes each result before it reuses Value.
std::span<const std::uint8_t> Bytes(const std::string& Value) {
    return {reinterpret_cast<const std::uint8_t*>(Value.data()), Value.size()};
}

// Formats the string table name as two zero-padded four-digit uppercase hex fields: Language
// 0x0409 with CodePage 0x04B0 gives "040904B0", and 0x9 becomes "0009". Nine chars hold the eight
// digits plus the terminator that snprintf writes.
std::string TranslationKey(std::uint16_t Language, std::uint16_t CodePage) {
    std::array<char, 9> Key{};
    std::snprintf(Key.data(), Key.size(), "%.4X%.4X", static_cast<unsigned>(Language),
                  static_cast<unsigned>(CodePage));
    return Key.data();
}

} // namespace

// Registering the same component twice is ignored, so each component gets at most one removal
// notice.
void TLinkedControl::FreeNotification(TVersionInfoResource& Component) {
    if (std::find(FObservers.begin(), FObservers.end(), &Component) == FObservers.end())
        FObservers.push_back(&Component);
}

// Removes every entry for Component; a component that never registered is ignored.
void TLinkedControl::RemoveFreeNotification(TVersionInfoResource& Component) {
    std::erase(FObservers, &Component);
}

void TLinkedControl::NotifyRemoval() {
    // Taken out first: a component that is told may unlink itself meanwhile.
    const std::vector<TVersionInfoResource*> Observers = std::exchange(FObservers, {});
    for (TVersionInfoResource* Observer : Observers)
        Observer->Notification(*this, TOperation::opRemove);
}

TBuildFlags TFixedFileVersionInfo::BuildFlags() const {
    TBuildFlags Flags;
    if (!FFixed)
        return Flags;
    for (std::size_t I = 0; I < BuildFlagCount; ++I)
        if ((FFixed->dwFileFlags & BuildFlagBits[I]) != 0)
            Flags.Include(static_cast<TBuildFlag>(I));
    return Flags;
}

void TVersionNumberInformation::Assign(std::uint32_t VersionMS, std::uint32_t VersionLS,
                                       std::string VersionString) {
    FValid = true;
    FVersionMS = VersionMS;
    FVersionLS = VersionLS;
    FVersionString = std::move(VersionString);
}

void TVersionNumberInformation::Invalidate() {
    FValid = false;
}

// Indexes 0 and 1 are the high and low halves of FVersionMS, and 2 and 3 those of FVersionLS. With
// FVersionMS 0x00010002 and FVersionLS 0x00030004 the parts are 1, 2, 3 and 4.
std::uint16_t TVersionNumberInformation::NumberPart(int Index) const {
    if (!FValid)
        return 0;
    switch (Index) {
    case 0:
        return static_cast<std::uint16_t>(FVersionMS >> 16);
    case 1:
        return static_cast<std::uint16_t>(FVersionMS & 0xFFFF);
    case 2:
        return static_cast<std::uint16_t>(FVersionLS >> 16);
    case 3:
        return static_cast<std::uint16_t>(FVersionLS & 0xFFFF);
    default:
        return 0;
    }
}

std::string TVersionNumberInformation::DisplayText() const {
    if (!FValid)
        return {};
    if (!FVersionString.empty())
        return FVersionString;
    return std::to_string(NumberPart(0)) + "." + std::to_string(NumberPart(1)) + "." +
           std::to_string(NumberPart(2)) + "." + std::to_string(NumberPart(3));
}

// Every non-null slot is unregistered. A control held in two slots is asked twice, which the erase
// in RemoveFreeNotification tolerates.
TVersionInfoResource::~TVersionInfoResource() {
    for (TLinkedControl* Control : std::initializer_list<TLinkedControl*>{
             FVersionLabel, FCopyrightLabel, FProductLabel, FDescriptionLabel, FVersionListView})
        if (Control != nullptr)
            Control->RemoveFreeNotification(*this);
}

// FLoading is cleared first because LoadVersionData ends in UpdateLinkedControls, which does
// nothing while loading.
void TVersionInfoResource::Loaded() {
    FLoading = false;
    LoadVersionData();
}

// Only removals matter. Every slot that still points at the departing control is cleared, so a
// control linked to several slots leaves none dangling.
void TVersionInfoResource::Notification(TLinkedControl& Component, TOperation Operation) {
    if (Operation != TOperation::opRemove)
        return;
    const auto Clear = [&](auto*& Slot) {
        if (Slot != nullptr && static_cast<TLinkedControl*>(Slot) == &Component)
            Slot = nullptr;
    };
    Clear(FVersionLabel);
    Clear(FCopyrightLabel);
    Clear(FProductLabel);
    Clear(FDescriptionLabel);
    Clear(FVersionListView);
}

// Reloads even when the name is unchanged. An empty name means the running module (see
// TargetFilename).
void TVersionInfoResource::SetFilename(const TVersionFilename& Value) {
    FFilename = Value;
    LoadVersionData();
}

// Only a real change reloads; ForceEXE matters only while Filename is empty.
void TVersionInfoResource::SetForceEXE(bool Value) {
    if (Value == FForceEXE)
        return;
    FForceEXE = Value;
    LoadVersionData();
}

void TVersionInfoResource::SetVersionListView(TVersionListView* Value) {
    if (Relink(std::exchange(FVersionListView, Value), Value))
        UpdateLinkedControls();
}

// A null Value makes Relink return false, so the show set and the controls stay as they were.
void TVersionInfoResource::LinkLabel(TVersionLabel*& Slot, TVersionLabel* Value, TPreDef Shown) {
    if (Relink(std::exchange(Slot, Value), Value)) {
        // The label shows the item, so the list view need not repeat it.
        FShowResource.Exclude(Shown);
        UpdateLinkedControls();
    }
}

// Old stays registered while another slot still holds it, because Notification must still be able
// to clear that slot. Registering Value again when it equals Old is harmless, since
// FreeNotification ignores duplicates.
bool TVersionInfoResource::Relink(TLinkedControl* Old, TLinkedControl* Value) {
    if (Old != Value && Old != nullptr && !IsLinked(Old))
        Old->RemoveFreeNotification(*this);
    if (Value == nullptr)
        return false;
    Value->FreeNotification(*this);
    return true;
}

bool TVersionInfoResource::IsLinked(const TLinkedControl* Control) const {
    return Control == FVersionLabel || Control == FCopyrightLabel || Control == FProductLabel ||
           Control == FDescriptionLabel || Control == FVersionListView;
}

void TVersionInfoResource::SetShowResource(TPreDefs Value) {
    if (Value == FShowResource)
        return;
    FShowResource = Value;
    UpdateLinkedControls();
}

// Ordinals follow TPreDef, so 2 reads "FileVersion" and 8 reads "ProductVersion".
std::string TVersionInfoResource::GetPredefString(int Ordinal) const {
    if (Ordinal < 0 || Ordinal >= static_cast<int>(PreDefCount))
        return {};
    return QueryStringValue(PreDefKeys[static_cast<std::size_t>(Ordinal)]);
}

// Uses the selected translation, or DefaultTranslation when the block had no translation table or
// the index is out of range. The value is cut at its first null character; with none, find returns
// npos and the whole value is kept.
std::string TVersionInfoResource::QueryStringValue(std::string_view Key) const {
    if (FBlock.empty())
        return {};
    const std::string Translation = FTranslationIndex < FTranslations.size()
                                        ? FTranslations[FTranslationIndex]
                                        : std::string(DefaultTranslation);
    std::string Value;
    if (!VerQueryValue(FBlock, "\\StringFileInfo\\" + Translation + "\\" + std::string(Key), Value))
        return {};
    return Value.substr(0, Value.find('\0'));
}

std::string TVersionInfoResource::TargetFilename() const {
    if (!FFilename.empty())
        return FFilename;
    // A library reads its own resource unless told to read the program's.
    if (!RunningModuleIsLibrary() || FForceEXE)
        return ExecutableFileName();
    return RunningModuleFileName();
}

// Label captions are written even when empty, which clears old text after a failed load.
void TVersionInfoResource::UpdateLinkedControls() {
    if (FLoading)
        return;
    if (FVersionLabel != nullptr)
        FVersionLabel->SetCaption(FFileVersion.DisplayText());
    if (FCopyrightLabel != nullptr)
        FCopyrightLabel->SetCaption(QueryStringValue("LegalCopyright"));
    if (FProductLabel != nullptr)
        FProductLabel->SetCaption(QueryStringValue("ProductName"));
    if (FDescriptionLabel != nullptr)
        FDescriptionLabel->SetCaption(QueryStringValue("FileDescription"));
    if (FVersionListView != nullptr)
        FillListView();
}

// Rebuilds the view from nothing, columns included, so repeated calls do not pile up rows. Rows
// follow ListViewOrder, and an item is shown only when it has a value and is in FShowResource. The
// two versions and the build flags come from decoded data rather than the string table.
void TVersionInfoResource::FillListView() {
    if (FVersionListView == nullptr)
        return;
    TVersionListView& View = *FVersionListView;
    View.Clear();
    View.SetReportStyle();
    View.SetReadOnly(true);
    View.SetColumnClick(false);
    View.AddColumn("Resource");
    View.AddColumn("Value");
    for (const TPreDef Item : ListViewOrder) {
        std::string Value;
        switch (Item) {
        case TPreDef::pdProductVersion:
            Value = FProductVersion.DisplayText();
            break;
        case TPreDef::pdFileVersion:
            Value = FFileVersion.DisplayText();
            break;
        case TPreDef::pdBuildFlags:
            Value = BuildFlagsText();
            break;
        default:
            Value = GetPredefString(static_cast<int>(Item));
            break;
        }
        if (!Value.empty() && FShowResource.Contains(Item))
            View.AddItem(std::string(PreDefCaptions[static_cast<std::size_t>(Item)]), Value);
    }
}

// Joins the names of the set flags in ordinal order with ", " and drops the last separator. Debug
// and Patched give "Debug, Patched"; no flags give an empty string.
std::string TVersionInfoResource::BuildFlagsText() const {
    const TBuildFlags Flags = FFixedInfo.BuildFlags();
    std::string Text;
    for (std::size_t I = 0; I < BuildFlagCount; ++I)
        if (Flags.Contains(static_cast<TBuildFlag>(I)))
            Text += std::string(BuildFlagNames[I]) + ", ";
    if (!Text.empty())
        Text.resize(Text.size() - 2);
    return Text;
}

// Every derived field is reset first, so a file without a block keeps no values from the previous
// file.
void TVersionInfoResource::LoadVersionData() {
    FTranslations.clear();
    FFixedInfo.SetFixedPart(std::nullopt);
    FBlock.clear();
    const std::string FileName = TargetFilename();
    const std::uint32_t Size = GetFileVersionInfoSize(FileName);
    // The block's size has to be known before it can be fetched; a size of 0 means there is no
    // block.
    if (Size != 0) {
        FBlock.assign(Size, 0);
        // A file that changed between the two calls counts as one without a block.
        if (!GetFileVersionInfo(FileName, FBlock))
            FBlock.clear();
    }
    if (FBlock.empty()) {
        FFileVersion.Invalidate();
        FProductVersion.Invalidate();
        UpdateLinkedControls();
        return;
    }
    std::string Value;
    if (VerQueryValue(FBlock, "\\", Value))
        FFixedInfo.SetFixedPart(DecodeFixedFileInfo(Bytes(Value)));
    // A zero language or code page in an entry is replaced by the default, so an all-zero entry
    // yields the same key as DefaultTranslation.
    if (VerQueryValue(FBlock, "\\VarFileInfo\\Translation", Value))
        for (const TVersionTranslation& T : DecodeTranslations(Bytes(Value)))
            FTranslations.push_back(TranslationKey(T.Language == 0 ? DefaultLanguage : T.Language,
                                                   T.CodePage == 0 ? DefaultCodePage : T.CodePage));
    // A translation index chosen for an earlier file is kept only while the new table is long
    // enough.
    if (FTranslationIndex >= FTranslations.size())
        FTranslationIndex = 0;
    FFileVersion.Assign(FFixedInfo.FileVersionMS(), FFixedInfo.FileVersionLS(), GetPredefString(2));
    FProductVersion.Assign(FFixedInfo.ProductVersionMS(), FFixedInfo.ProductVersionLS(),
                           GetPredefString(8));
    UpdateLinkedControls();
}

} // namespace vantreo
