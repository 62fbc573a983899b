// The window port: the project dialogs' filter built from the translated text.
#include "shell/ui/uGuiShellPort.h"

#include <gtest/gtest.h>

TEST(GuiShellPortTest, ProjectFilterFromTheDictionaryPattern)
{
    EXPECT_EQ(TGuiShellPort::ProjectFilter(), QStringLiteral(u"Fichier bâtiment (*.bld);;Tous les fichiers (*)"));
}
