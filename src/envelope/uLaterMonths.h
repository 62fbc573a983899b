#pragma once
// The later months of a heating season for the common envelope elements.
//
// A surface against the outside, the ground or an unheated space, a thermal
// bridge, a door or a roller-shutter box in such a surface and a window in a
// surface facing the outside have the same reduction factor b, the same H and
// (for a window) the same month-independent glass factors in every month.
// Once the first month of a season is read from the tree, the losses and gains
// of the later months are their monthly formulas over those figures and the
// month's temperatures, days and radiation, in the same arithmetic: bit for
// bit what the tree gives. A door or a roller-shutter box is planned so only
// when its surface lies in the zone itself (its loss then counts with the
// zone's split of that surface). Every other element is read from the tree
// each month.
class TElement;
class TElemEnveloppe;
class TMeteo;
struct TElementClass;

// An opaque item whose monthly loss is its H times its parent surface's b
// over the parent's temperatures, and whose gain is nil unless the parent
// faces a sunspace (a door, a roller-shutter box). It names the class that
// computes so: a derived class may compute otherwise.
class IParentSurfaceLossItem {
public:
    virtual ~IParentSurfaceLossItem() = default;
    virtual const TElementClass& ParentSurfaceLossClass() const = 0;
};

struct TLaterMonths {
    enum TKind : unsigned char { lmTree, lmSurface, lmBridge, lmWindow, lmOpaqueItem };
    TKind Kind = lmTree;
    TElemEnveloppe* Surface = nullptr;   // whose temperatures (and plane) it takes
    double H = 0;
    double B = 0;
    double GlassFactor = 0;              // a window's product of all gain factors but the radiation
    // The surface lies in the zone, against no heated zone: its temperatures are
    // the zone's and the outside's, the same for every such surface of the zone.
    bool ZoneAndOutside = false;
    // A window: the sector of its plane's azimuth and the plane's incline.
    int Sector = 0;
    double Incline = 0;

    // What the elements of one surface share in a month, taken once for all;
    // and what the surfaces of the zone share (one month: one such record).
    struct TSurfaceMonth {
        const TElemEnveloppe* Surface = nullptr;
        int Month = 0;
        double Ti = 0;
        double Te = 0;
        bool HasRadiation = false;
        double Radiation = 0;
        // The zone's and the outside's temperatures of the month.
        int ZoneMonth = 0;
        double ZoneTi = 0;
        double OutsideTe = 0;
        const TMeteo* Station = nullptr;
    };

    // The terms of a later month of `days` days (split: whether the loss is
    // split by kind). Each as its element's functions compute it, operand for
    // operand.
    void Terms(TElement* zone, int month, double days, bool split, TSurfaceMonth& shared,
               double& solar, double& loss, double& hb, double& splitLoss) const
    {
        if (shared.Surface != Surface || shared.Month != month)
            TakeSurfaceMonth(zone, month, shared);
        const double ti = shared.Ti;
        const double te = shared.Te;
        hb = B * H;
        switch (Kind) {
        case lmSurface:
            solar = 0;
            loss = (ti - te) * days * (H * B) * 0.0864;
            splitLoss = split ? loss : 0;
            break;
        case lmBridge:
            solar = 0;
            loss = (ti - te) * days * H * B * 0.0864;
            splitLoss = split ? loss : 0;
            break;
        case lmOpaqueItem:
            solar = 0;
            loss = (ti - te) * days * (B * H) * 0.0864;
            splitLoss = split ? loss : 0;
            break;
        case lmWindow:
            if (!shared.HasRadiation)
                TakeRadiation(month, shared);
            solar = GlassFactor * shared.Radiation;
            loss = (B * H + 0.0) * (ti - te) * days * 0.0864;
            splitLoss = 0;
            break;
        case lmTree:
            break;
        }
    }

private:
    // The surface's temperatures of the month (a new surface or month).
    void TakeSurfaceMonth(TElement* zone, int month, TSurfaceMonth& shared) const;
    // The radiation on the surface's plane in the month.
    void TakeRadiation(int month, TSurfaceMonth& shared) const;
};

// How the element's later months may be worked out, once its first month of
// the season has been read from the tree for that zone.
TLaterMonths PlanLaterMonths(TElement* element, TElement* zone, int firstMonth);

// The same for the elements of a zone in turn, each surface before its items:
// what a surface's items share is found once for them all.
class TLaterMonthsPlanner {
public:
    TLaterMonthsPlanner(TElement* zone, int firstMonth) : m_zone(zone), m_firstMonth(firstMonth) {}
    TLaterMonths Plan(TElement* element);

private:
    struct TSurfaceFacts {
        TElemEnveloppe* Surface = nullptr;
        bool Plain = false;           // b and loss the same every month, in the zone
        bool Exterior = false;
        bool ZoneAndOutside = false;
        bool HasPlane = false;
        int Sector = 0;
        double Incline = 0;
    };
    const TSurfaceFacts& FactsOf(TElemEnveloppe* surface);
    TElement* m_zone;
    int m_firstMonth;
    TSurfaceFacts m_facts;
};
