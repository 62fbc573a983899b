#pragma once
// Enters the editor windows of this folder in the registry of editor classes
// (TfmElement::RegisterEditorClass), by the names that elements give as their
// EditorFormClass. Calling it again changes nothing.
void RegisterEditorClasses();
