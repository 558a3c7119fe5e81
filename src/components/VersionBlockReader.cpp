/*
 * Finds values in a version block by walking its tree of nodes. ReadNode decodes one node's
 * header, key and value bounds. FindChild scans a parent's children for a key. QueryBlock follows
 * a backslash path from the root through FindChild, and NodeValue turns the node it reaches into a
 * string. Offsets are checked against the enclosing node's end, so a damaged block gives false.
 */
#include "components/Paths.h"
#include "components/Utf16.h"
#include "components/VersionBlock.h"
#include "components/VersionBlockFormat.h"

#include <algorithm>
#include <optional>

namespace vantreo {

using namespace version_block;

namespace {

// Offsets are absolute positions in the block; ValueStart, ValueSize and ChildrenStart are clamped
// so that none lies past End.
struct TNode {
    std::size_t End = 0;
    std::uint16_t Type = 0;
    std::string Key;
    std::size_t ValueStart = 0;
    std::size_t ValueSize = 0;
    std::size_t ChildrenStart = 0;
};

// The node at Start, which must lie wholly before Limit; none when it does not.
std::optional<TNode> ReadNode(std::span<const std::uint8_t> Block, std::size_t Start,
                              std::size_t Limit) {
    // Start > Limit is tested first so that Limit - Start cannot wrap around.
    if (Start > Limit || Limit - Start < NodeHeaderSize)
        return std::nullopt;
    const std::size_t Length = GetU16(Block, Start);
    // A length shorter than the header, or one reaching past the parent, would let later reads
    // leave the node.
    if (Length < NodeHeaderSize || Length > Limit - Start)
        return std::nullopt;
    TNode Node;
    Node.End = Start + Length;
    const std::uint16_t ValueLength = GetU16(Block, Start + 2);
    Node.Type = GetU16(Block, Start + 4);
    std::u16string Key;
    std::size_t P = Start + NodeHeaderSize;
    for (; P + 2 <= Node.End && GetU16(Block, P) != 0; P += 2)
        Key += static_cast<char16_t>(GetU16(Block, P));
    // A key with no terminating zero inside the node marks the node as damaged.
    if (P + 2 > Node.End)
        return std::nullopt;
    Node.Key = Utf16ToUtf8(Key);
    // Example: a node at 0 with key VS_VERSION_INFO has 6 header bytes and 32 key bytes, so its
    // value starts at Align4(38) = 40; a 52-byte fixed part then puts its children at 92.
    Node.ValueStart = std::min(Align4(P + 2), Node.End);
    // Text values count 16-bit units; compilers disagree, so the end of the
    // node bounds them either way.
    const std::size_t Declared = Node.Type == TextNode ? std::size_t{ValueLength} * 2 : ValueLength;
    Node.ValueSize = std::min(Declared, Node.End - Node.ValueStart);
    Node.ChildrenStart = std::min(Align4(Node.ValueStart + Node.ValueSize), Node.End);
    return Node;
}

std::optional<TNode> FindChild(std::span<const std::uint8_t> Block, const TNode& Parent,
                               std::string_view Key) {
    std::size_t P = Parent.ChildrenStart;
    // A damaged child ends the search rather than being skipped, since the position of the next
    // sibling is then unknown.
    while (P < Parent.End) {
        std::optional<TNode> Child = ReadNode(Block, P, Parent.End);
        if (!Child)
            return std::nullopt;
        if (CompareTextIgnoringCase(Child->Key, Key) == 0)
            return Child;
        P = Align4(Child->End);
    }
    return std::nullopt;
}

std::string NodeValue(std::span<const std::uint8_t> Block, const TNode& Node) {
    if (Node.Type != TextNode)
        return {Block.begin() + static_cast<std::ptrdiff_t>(Node.ValueStart),
                Block.begin() + static_cast<std::ptrdiff_t>(Node.ValueStart + Node.ValueSize)};
    std::u16string Units;
    // Text is read up to its zero or the node's end, not by ValueSize, so a short declared length
    // cannot cut it.
    for (std::size_t P = Node.ValueStart; P + 2 <= Node.End && GetU16(Block, P) != 0; P += 2)
        Units += static_cast<char16_t>(GetU16(Block, P));
    return Utf16ToUtf8(Units);
}

} // namespace

std::optional<TFixedFileInfo> DecodeFixedFileInfo(std::span<const std::uint8_t> Bytes) {
    if (Bytes.size() < FixedFileInfoSize || GetU32(Bytes, 0) != FixedFileInfoSignature)
        return std::nullopt;
    TFixedFileInfo F;
    std::size_t At = 0;
    for (std::uint32_t* Field :
         {&F.dwSignature, &F.dwStrucVersion, &F.dwFileVersionMS, &F.dwFileVersionLS,
          &F.dwProductVersionMS, &F.dwProductVersionLS, &F.dwFileFlagsMask, &F.dwFileFlags,
          &F.dwFileOS, &F.dwFileType, &F.dwFileSubtype, &F.dwFileDateMS, &F.dwFileDateLS}) {
        *Field = GetU32(Bytes, At);
        At += 4;
    }
    return F;
}

std::vector<TVersionTranslation> DecodeTranslations(std::span<const std::uint8_t> Bytes) {
    std::vector<TVersionTranslation> Entries;
    // Example: 10 bytes give two entries and drop the last 2.
    for (std::size_t At = 0; At + 4 <= Bytes.size(); At += 4)
        Entries.push_back({GetU16(Bytes, At), GetU16(Bytes, At + 2)});
    return Entries;
}

bool version_block::QueryBlock(std::span<const std::uint8_t> Block, std::string_view SubBlock,
                               std::string& Value) {
    std::optional<TNode> Node = ReadNode(Block, 0, Block.size());
    std::size_t P = 0;
    // Empty path segments, from the leading or doubled backslashes, are skipped, so "\" stops at
    // the root. Example: for "\VarFileInfo\Translation" the search finds VarFileInfo, which ends
    // at 12, and then Translation, where npos is clamped to the size 24.
    while (Node && P < SubBlock.size()) {
        const std::size_t Next = std::min(SubBlock.find('\\', P), SubBlock.size());
        if (Next > P)
            Node = FindChild(Block, *Node, SubBlock.substr(P, Next - P));
        P = Next + 1;
    }
    if (!Node)
        return false;
    Value = NodeValue(Block, *Node);
    return true;
}

} // namespace vantreo
