#pragma once
// What a property is called where the user meets it: the caption of its
// field in the element's window, in the user's language.
//
// A window's captions come from the dictionary under the key of their
// control's name; the windows are not part of the core, so this table gives,
// for each element kind, the dictionary key of the caption the window shows
// beside each property's field (by the element's class: a model is captioned
// as its instances). Every message of the core that names a value
// names it through PropertyCaption. A property the window shows no field for
// is named by its key in the project file.
#include "uElement.h"

#include <QString>

#include <initializer_list>

struct TPropertyCaptionKey {
    const char* ElementClass;   // the element's class name
    const char* Property;       // the key in the project file (UTF-8)
    const char* CaptionKey;     // the dictionary key of the field's caption; nullptr:
                                // the window shows the text below in every language.
                                // A field of a table is captioned by the texts of its
                                // row, its column and its unit: their keys and French
                                // texts are then given apart, split by '|' (an empty
                                // key: a text that reads the same in every language)
    const char16_t* French;     // the caption in French (without a dictionary)
    double Scale;               // the field shows the file's value times this (100:
                                // a fraction in percent, metres in centimetres)
};

// Every entry (the window tests hold them to the windows).
const TPropertyCaptionKey* PropertyCaptionKeys(int& count);
// The figures that no element window shows a field for, named as what they
// are: those of an item's layers window (opened from its U group, "Calculé")
// and those no window shows at all, which the project file alone gives.
const TPropertyCaptionKey* HiddenCaptionKeys(int& count);
const TPropertyCaptionKey* FindHiddenCaptionKey(const TElementClass& elementClass, const QString& property);
// Whether the messages name the property by a caption (a field's or a
// hidden figure's), not by its key.
bool HasPropertyCaption(const TElement& element, const QString& propertyKey);
// Whether no window at all shows the property: only the project file gives it.
bool NoWindowShows(const TElement& element, const QString& propertyKey);
// The entry of a class's property; nullptr when its window shows no caption.
const TPropertyCaptionKey* FindPropertyCaptionKey(const char* elementClass, const QString& property);
// The same for an element's class, or else the nearest of its base classes
// whose window serves it (the five kinds of other zones share one).
const TPropertyCaptionKey* FindPropertyCaptionKey(const TElementClass& elementClass, const QString& property);

// The caption of the element's property as its window shows it, in the
// user's language, as one line (no mnemonic, markup or closing colon); for a
// figure no element window shows, its hidden caption; else the property's key.
QString PropertyCaption(const TElement& element, int index);
QString PropertyCaption(const TElement& element, const QString& propertyKey);

// The factor by which the property's field shows the file's value (1 where
// no field captions it: the key names the file's value).
double PropertyCaptionScale(const TElement& element, const QString& propertyKey);
// A value text of the file (a number or a list of numbers) in the unit of
// the property's caption, as short as it reads; other texts unchanged.
QString ValueTextInCaptionUnit(const TElement& element, const QString& propertyKey, const QString& fileText);
// A figure in the unit of the property's caption, with six significant digits.
QString FigureInCaptionUnit(const TElement& element, const QString& propertyKey, double value);

// The caption of a field of a table or of a group, from the plain texts
// that name it where it stands, from the outside in (its group or row, its
// column or own caption, its unit): "group, caption unit". A unit ("[...]")
// and a word in lower case ("de", "bis") follow the text before them after a
// space, and so does a symbol of one letter ("Ψ"). The windows caption
// such a field the same way.
QString TableFieldCaption(const QStringList& parts);

// A caption as one line of text: mnemonics, markup and line breaks taken out,
// entities read, the closing colon dropped.
QString PlainCaptionText(QString text);
// The last step of it, for a text without markup: line breaks and runs of
// blanks as one space, the ends trimmed, the closing colon dropped. A
// no-break space is kept where it stands inside: it ties a French sign to
// its word ("CEN ?"), as the caption reads in its window.
QString OneLineCaption(const QString& text);

// A caption of a window that no property's field carries (a table's column,
// a figure shown beside the fields), in the user's language, as one line.
QString TranslatedCaption(const QString& key, const QString& french);
// A figure as a message shows it: short, without the float's tail.
QString FigureText(double value);

// A figure the element's check refuses (failed), named as its field is
// captioned, with the value it holds and the limit it must pass ("> 0",
// ">= 1"), both in the field's unit. True when the check must stop
// (TElement::CheckMessage).
bool CheckFigureLimit(const TElement& element, bool failed, const QString& propertyKey, double value, double limit,
                      bool atLeast, bool& anyFailed, QStringList* errors);
// The same for a figure no property holds (a sum of a table's column, a
// figure worked out from layers): its caption, value and limit as shown.
bool CheckNamedFigureLimit(const TElement& element, bool failed, const QString& caption, const QString& value,
                           const QString& limit, bool atLeast, bool& anyFailed, QStringList* errors);
// The same with the bound as the user reads it ("<= 24", ">= 0").
bool CheckNamedFigureBound(const TElement& element, bool failed, const QString& caption, const QString& value,
                           const QString& bound, bool& anyFailed, QStringList* errors);
// The range of a figure a window holds: a lower bound (taken or not) and an
// upper one (HUGE_VAL: none).
struct TFigureRange {
    double Min;
    bool MinTaken;   // the lower bound itself is a sound value
    double Max;      // taken; HUGE_VAL: no upper bound
};
// A figure outside its range, named by its field's caption, with the value
// held and the bound it passes, in the field's unit. A figure past any
// building is not named again (CheckFiguresFormed names it). True when the
// check must stop.
bool CheckFigureRange(const TElement& element, const QString& propertyKey, double value, const TFigureRange& range,
                      bool& anyFailed, QStringList* errors);
// One option of a window's list: the value it stands for and what the list
// shows for it.
struct TListOption {
    int Value;
    QString Text;
};
// A choice held as the value of one of its list's options: any other (a
// project or engine file written elsewhere) is named by its field's caption,
// with the value held and the options the list offers. True when the check
// must stop.
bool CheckChoiceInList(const TElement& element, int choiceProperty, const QList<TListOption>& options,
                       bool& anyFailed, QStringList* errors);
// Figures that cannot be below 0 (a length, a fraction, a U), each named by
// its field when it is. True when the check must stop.
bool CheckFiguresNotNegative(const TElement& element, std::initializer_list<const char*> keys, bool& anyFailed,
                             QStringList* errors);
// The heat capacity the UK method needs (> 0): named with its field where
// it is entered, else as the layers' figure. True when the check must stop.
bool CheckCm(const TElement& element, bool entered, double cm, bool& anyFailed, QStringList* errors);
// The U worked out from the layers that cannot be formed (no layer, or one
// without a usable conductivity): named as the layers' figure, shown as the
// window shows it (not formed, "–"), with the limit it must pass. True when
// the check must stop.
bool CheckLayerU(const TElement& element, bool notFormed, bool& anyFailed, QStringList* errors);
