#pragma once
// The sample house as projects whose library blocks agree with, differ from,
// are new to or cannot be read by the library, for the tests of a project's
// library blocks.
#include "TestSupport.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace libraryprojects {

inline constexpr const char* kGravel = "{121929E5-B8A4-50CC-9C66-2AE25034A21B}";
inline constexpr const char* kConcrete = "{4FDC2269-C55A-50A1-B43C-BC31A32BE79E}";
inline constexpr const char* kEps = "{541435B0-2817-5AE3-BDED-3A301F4B0CFC}";
inline constexpr const char* kPlaster = "{B4D08F99-9F87-50F3-A6C1-AEBB8F9F678D}";
inline constexpr const char* kBrick = "{F33B6F06-8D2A-5DBE-A4E3-F6E937D7FFE7}";
inline constexpr const char* kRender = "{C7F6502C-9554-5A5E-8704-AA2AF28E38E1}";
inline constexpr const char* kGlazing = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";
// The shipped my-wall: plaster 1.5 cm, brick 15 cm, the shipped EPS 16 cm,
// render 1 cm.
inline constexpr const char* kShippedWall = "{01386A8C-6C6E-5717-93A2-15F2581ECB13}";
inline constexpr const char* kShippedWallLayers = "{B4D08F99-9F87-50F3-A6C1-AEBB8F9F678D},{F33B6F06-8D2A-5DBE-A4E3-F6E937D7FFE7},"
                                                  "{E4438FA5-995C-58B4-9387-7D703E61E902},{C7F6502C-9554-5A5E-8704-AA2AF28E38E1}";
// The same entries under identities no library holds.
inline constexpr const char* kFreshMaterial = "{0D0D0D0D-1111-2222-3333-444455556666}";
inline constexpr const char* kFreshGlazing = "{0E0E0E0E-1111-2222-3333-444455556666}";

inline QByteArray Maison()
{
    return testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
}

// The sample whose gravel and windows' glazing are entries new to the
// libraries, with the gravel's density and the glazing's U as given.
inline QByteArray MaisonWithFreshEntries(const QByteArray& density, const QByteArray& u)
{
    QByteArray bytes = Maison();
    bytes.replace(kGravel, kFreshMaterial);
    bytes.replace(kGlazing, kFreshGlazing);
    bytes.replace("    Density=1800\r\n    Conductivity=2\r\n", "    Density=" + density + "\r\n    Conductivity=2\r\n");
    bytes.replace("    Kie=1.1\r\n", "    Kie=" + u + "\r\n");
    return bytes;
}

// The sample whose façades are plaster and the composite "Mon mur" (brick
// and EPS of the given thicknesses [m]), which its MATERIALS block carries;
// layerIds in place of the block's layer list when given ("" gives none);
// base in place of the sample when given.
inline QByteArray MaisonWithOwnWall(const char* wall, const QByteArray& thicknesses, const char* layerIds = nullptr,
                                    const QByteArray& base = Maison())
{
    QByteArray bytes = base;
    const QByteArray layers = QByteArray("U_Element_Type   = ") + kPlaster + "," + kBrick + "," + kEps + "," + kRender
                              + "\r\n      U_Element_Width  = 0.015,0.175,0.16,0.02\r\n";
    const qsizetype walls = bytes.count(layers);
    EXPECT_EQ(walls, 4);
    bytes.replace(layers, QByteArray("U_Element_Type   = ") + kPlaster + "," + wall
                              + "\r\n      U_Element_Width  = 0.015,0.355\r\n");
    const QByteArray ids = layerIds ? QByteArray(layerIds) : QByteArray(kBrick) + "," + kEps;
    bytes.replace("BEGIN MATERIALS\r\n", QByteArray("BEGIN MATERIALS\r\n  BEGIN ") + wall
                                             + "\r\n    GroupName=_MyWalls\r\n    display-fr=Mon mur\r\n"
                                               "    IsComposite=1\r\n    UqNameList="
                                             + ids + "\r\n    Thickness=" + thicknesses + "\r\n  END\r\n");
    return bytes;
}

// The composites of a nested wall, outermost first: "Façade" is render and
// "Mur", "Mur" plaster and "Doublage", "Doublage" render and "Panneau", and
// the innermost of the depth taken is brick 17.5 cm and EPS.
inline constexpr const char* kNestedWalls[] = {"{7E57C0DE-0000-4000-8000-00000000C0D1}",
                                               "{7E57C0DE-0000-4000-8000-00000000C0D2}",
                                               "{7E57C0DE-0000-4000-8000-00000000C0D3}",
                                               "{7E57C0DE-0000-4000-8000-00000000C0D4}"};
inline constexpr const char* kNestedWallNames[] = {"Façade", "Mur", "Doublage", "Panneau"};

// The sample whose façades are plaster and a wall of depth composites
// (2 to 4), its innermost EPS of the given thickness [m]; its MATERIALS
// block carries them outermost first, or innermost first; the façades are
// of the composite walls (0 the outermost) and plaster. Each composite
// gives its inner one the same thickness whatever the EPS, as a file that
// named the inner composite before its layers changed does.
inline QByteArray MaisonWithNestedWall(int depth, bool innerFirst, const QByteArray& eps, int walls = 0)
{
    const char* const wraps[][2] = {{kRender, "0.02"}, {kPlaster, "0.015"}, {kRender, "0.01"}};
    QByteArray blocks;
    for (int i = 0; i < depth; ++i) {
        const bool innermost = i == depth - 1;
        const QByteArray ids = innermost ? QByteArray(kBrick) + "," + kEps : QByteArray(wraps[i][0]) + "," + kNestedWalls[i + 1];
        const QByteArray thicknesses = innermost ? "0.175," + eps : QByteArray(wraps[i][1]) + ",0.3";
        const QByteArray block = QByteArray("  BEGIN ") + kNestedWalls[i] + "\r\n    GroupName="
                                 + (i == 0 ? "_MyWalls" : "_Composite") + "\r\n    display-fr="
                                 + QString::fromUtf8(kNestedWallNames[i]).toLatin1()
                                 + "\r\n    IsComposite=1\r\n    UqNameList=" + ids + "\r\n    Thickness="
                                 + thicknesses + "\r\n  END\r\n";
        blocks = innerFirst ? block + blocks : blocks + block;
    }
    QByteArray bytes = Maison();
    const QByteArray layers = QByteArray("U_Element_Type   = ") + kPlaster + "," + kBrick + "," + kEps + "," + kRender
                              + "\r\n      U_Element_Width  = 0.015,0.175,0.16,0.02\r\n";
    EXPECT_EQ(bytes.count(layers), 4);
    bytes.replace(layers, QByteArray("U_Element_Type   = ") + kPlaster + "," + kNestedWalls[walls]
                              + "\r\n      U_Element_Width  = 0.015,0.355\r\n");
    bytes.replace("BEGIN MATERIALS\r\n", "BEGIN MATERIALS\r\n" + blocks);
    return bytes;
}

} // namespace libraryprojects
