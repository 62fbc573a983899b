#pragma once
// Composite constructions: the layer records that the construction editor
// works on, the exchange of layer lists with elements (which keep them as two
// arrays: material identities and thicknesses in m, inner layer first), and
// the 80-bit extended reals of the composite file (".cmt").
//
// The composite file is a sequence of tagged values, little-endian, without
// separators:
//   tag 2 + int8, tag 3 + int16, tag 4 + int32   integer (shortest written)
//   tag 5 + 10 bytes                            x87 80-bit extended real
//   tag 6 + length byte + bytes                 text up to 255 bytes
//   tag 12 + int32 length + bytes               longer text
//   tag 8 / tag 9                               False / True
// Texts are Windows-1252. Content: "CompositMATFile", version (2; 1 in legacy
// files), the number of composites, then per composite: identity, old name,
// number of languages, (language code, name) per language, the group key and
// origin (version 1: one group code, 11 composite, else my-wall), reference,
// number of layers, (material identity, thickness) per layer, Code1, Code2,
// Locked.
#include "uMaterials.h"

class Variant;

// One layer of a section being edited (the material is not owned).
struct TMatLayer {
    TMaterial* Material = nullptr;
    double Thickness = 0;   // [m]
};

// The sections of the construction editor with its four climate conditions.
struct TMaterialEditInfo {
    TMatSections Sections;
    double RHi = 0;   // inner relative humidity (0..1)
    double RHe = 0;
    double Ti = 0;    // [°C]
    double Te = 0;
};

// Section 0 as the two arrays of an element (layers without a material left
// out); both Null when there is nothing to store.
void MatSectionsToVariants(const TMatSections& sections, Variant& ids, Variant& thicknesses);
TMatSections CopyMatSections(const TMatSections& source);
void ClearMaterialEditInfo(TMaterialEditInfo& info);

// The x87 80-bit extended real of the composite file.
constexpr int ExtendedSize = 10;
// Exact for every double; infinities and NaN keep their kind.
void DoubleToExtended(double x, unsigned char* bytes);
// Rounded to the nearest double; magnitudes beyond the double range give an
// infinity, tiny ones 0 or a subnormal.
double ExtendedToDouble(const unsigned char* bytes);
