// What the compass rose draws: ten arrows in the rose's own pixel coordinates
// (y down) and the speed scale. The rose computes nothing about navigation.
#pragma once

#include "session/controls.hpp"

namespace veltrim {

enum class TStyltrait : std::uint8_t { plein, tiret, pointill };
enum class TArrowTyp : std::uint8_t { divergente, convergente, libre };

struct PointF {
    float x = 0, y = 0;
    bool operator==(const PointF&) const = default;
};

struct TArrow {
    PointF Org;
    PointF Ext;
    float Angle = 0; // degrees, counter-clockwise from +x; a bearing B is 450 - B
    float Len = 0;   // pixels
    TStyltrait Styltrait = TStyltrait::plein;
    float Epaiss = 0;
    Argb ArrCol = 0;
    TArrowTyp Typ = TArrowTyp::divergente;
};

class CompassModel {
public:
    // The setters keep position and size and impose the arrow's look.
    void setArrowBoatSpeed(const TArrow& a) { set(ArrowBoatSpeed, a, TStyltrait::plein, 2, 0xFF0000FF, TArrowTyp::divergente); }
    void setArrowHeading(const TArrow& a) { set(ArrowHeading, a, TStyltrait::tiret, 2, 0xFFD2691E, TArrowTyp::divergente); }
    void setArrowTrueWind(const TArrow& a) { set(ArrowTrueWind, a, TStyltrait::plein, 2, 0xFF808080, TArrowTyp::convergente); }
    void setArrowApparWind(const TArrow& a) { set(ArrowApparWind, a, TStyltrait::plein, 2, 0xFFFF0000, TArrowTyp::convergente); }
    void setArrowBoatVelocityWind(const TArrow& a) { set(ArrowBoatVelocityWind, a, TStyltrait::tiret, 1, 0xFF0000FF, TArrowTyp::libre); }
    void setArrowSurfaceWind(const TArrow& a) { set(ArrowSurfaceWind, a, TStyltrait::plein, 2, 0xFF000000, TArrowTyp::convergente); }
    void setArrowCurrent(const TArrow& a) { set(ArrowCurrent, a, TStyltrait::plein, a.Epaiss, 0xFF008000, TArrowTyp::libre); }
    void setArrowCOGSOG(const TArrow& a) { set(ArrowCOGSOG, a, TStyltrait::plein, 2, 0xFFFF00FF, TArrowTyp::divergente); }
    void setArrowGVW(const TArrow& a) { set(ArrowGVW, a, TStyltrait::tiret, 1, 0xFFFF00FF, TArrowTyp::libre); }
    void setArrowDirWP(const TArrow& a) { set(ArrowDirWP, a, TStyltrait::pointill, 0.5f, 0xFF000000, TArrowTyp::divergente); }

    TArrow ArrowBoatSpeed, ArrowTrueWind, ArrowApparWind, ArrowHeading, ArrowBoatVelocityWind,
        ArrowSurfaceWind, ArrowCurrent, ArrowCOGSOG, ArrowGVW, ArrowDirWP;

    float GraduationMajeure = 45;
    float GraduationMineure = 5;
    bool MontreGraduationMajeure = true;
    bool MontreGraduationMineure = true;
    int EpaisseurBordure = 4;
    int LongueurGraduationMajeure = 16;
    int LongueurGraduationMineure = 8;
    PointF CentreXY;
    float etalon = 0;      // reference speed, knots: chooses the ring set
    float FactConvers = 0; // pixels per knot; 0 draws the rose alone
    bool showHints = false;

private:
    static void set(TArrow& dst, const TArrow& src, TStyltrait st, float ep, Argb col, TArrowTyp typ) {
        dst.Org = src.Org;
        dst.Ext = src.Ext;
        dst.Angle = src.Angle;
        dst.Len = src.Len;
        dst.Styltrait = st;
        dst.Epaiss = ep;
        dst.ArrCol = col;
        dst.Typ = typ;
    }
};

} // namespace veltrim
