#pragma once
// Every text the element boxes, resource lists and the edit page's panels show, in one place.

namespace zolt::editortexts {

// Sub-page tabs, in kind order (presets, patterns, rhythms, chord sequences).
inline constexpr const char* TabCaptions[4] = {" Presets ", " Patterns ", " Rhythms ", " Chord Sequences "};
inline constexpr const char* DeviceHeadings[4] = {"ZOLT Presets", "ZOLT Patterns", "ZOLT Rhythms",
                                                  "ZOLT Chord Sequences"};
inline constexpr const char* ResourceHeadings[4] = {"Resource Presets", "Resource Patterns",
                                                    "Resource Rhythms", "Resource Chord Sequences"};

inline constexpr const char* ResourceListHint = "Click to highlight\n"
                                                "SHIFT+Click to hightlight a block\n"
                                                "CTRL+Click to hightlight individual elements\n"
                                                "Hold down the left mouse button and 'Drag' to\n"
                                                "the starting Editbox on the left.";

inline constexpr const char* ResourceReadOnly = " Cannot Edit a Resource element. Drag and drop ONLY.";

// Store buttons: captions until the first key-up; the window switches them with Shift afterwards.
inline constexpr const char* StoreCaptions[4] = {"Store Presets", "Store All Patterns", "Store Rhythms",
                                                 "Store All Sequences"};
inline constexpr const char* StoreHint = "Use the SHIFT to send the data just to the buffer.";

// Device panel (navy) and resource panel (green) above the sub-pages.
inline constexpr const char* DevicePanelCaption = "ZOLT";
inline constexpr const char* ResourcePanelCaption = "Resource";
inline constexpr const char* OpenDeviceFile = "Open  File";
inline constexpr const char* SaveDeviceFile = "Save to File";
inline constexpr const char* ClearSession = "Clear Session";
inline constexpr const char* SendSession = "Send Session";
inline constexpr const char* SendSessionHint =
    "Get a complete Session and OVERWRITE the data currently in the ZOLT";
inline constexpr const char* OpenResourceFile = "Open File";
inline constexpr const char* FileLabel = "File";

// Names of the box changes in the undo history ("Undo: Drop Pattern 23").
inline constexpr const char* ChangeRename = "Rename";
inline constexpr const char* ChangeDrop = "Drop";
inline constexpr const char* ChangeCopy = "Copy";
inline constexpr const char* ChangeSwap = "Swap";

} // namespace zolt::editortexts
