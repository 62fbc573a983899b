// The test element kinds (declared in test_element_kinds.h).
#include "test_element_kinds.h"

// Each kind gets its class definition and its property table from the header's P-lists. The window
// kind builds on TElemItem, and the other kinds build on TElement.
HV_DEFINE_ELEMENT_CLASS(TTestRoot, TElement)
HV_DEFINE_PROPERTIES(TTestRoot, TElement, TTESTROOT_PROPS)
HV_DEFINE_ELEMENT_CLASS(TTestZone, TElement)
HV_DEFINE_PROPERTIES(TTestZone, TElement, TTESTZONE_PROPS)
HV_DEFINE_ELEMENT_CLASS(TTestWall, TElement)
HV_DEFINE_PROPERTIES(TTestWall, TElement, TTESTWALL_PROPS)
HV_DEFINE_ELEMENT_CLASS(TTestWindow, TElemItem)
HV_DEFINE_PROPERTIES(TTestWindow, TElemItem, TTESTWINDOW_PROPS)
