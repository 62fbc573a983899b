#pragma once
// The heated zone's ZONE object of the SBEM input file and its import.
#include <QString>

class TElement;
class TElemZoneHeated;
class TSBEMDataWriterCustom;
class TSBEMDataReaderCustom;

// NCM activity number of the zone's activity in its building type; -1 when
// either is unknown or the activity does not exist in that type.
int ZoneSBEMActivityNumber(const TElemZoneHeated& zone);
// Name of the zone's activity; empty when unknown.
QString ZoneSBEMActivityName(const TElemZoneHeated& zone);

// The ZONE object. Raises EConvertError naming the zone and the key when a
// stored index lies outside its reference list.
void WriteZoneSBEMObject(TElemZoneHeated& zone, TElement* context,
                         TSBEMDataWriterCustom& writer, bool& goOn);
// One key of an imported ZONE object.
void ReadZoneSBEMProperty(TElemZoneHeated& zone, const QString& key, const QString& value,
                          TSBEMDataReaderCustom& reader);
