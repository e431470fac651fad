#pragma once
// Lays one heating pipe in a plane outline with holes (2D, any length unit) so that an installer
// can lay it: from the supply point to the return point, never crossing or touching itself,
// inside the outline and outside every hole at the wall offset, its runs the spacing apart.
//
// The route runs over a square lattice at the spacing along the X and Y axes: the cells whose
// centres keep the wall offset from every edge, joined to their four neighbours where the joining
// segment keeps it too. The pattern is a walk around a spanning tree of 2 x 2 cell blocks, so
// that supply and return run side by side: the spiral's tree follows the walls inwards, the
// meander's is a comb of runs along X (the pipe comes back along the comb's back), the double
// meander's a serpentine of block rows. A return point away from the supply is reached through
// a corridor along the walls; cells left over at the edges are taken in by detours. Straight
// runs keep their ends only. A route whose lead to a connection would cross it or a wall is
// never given: no route fits then and the answer is empty.
#include <lorvane/LorvaneExport.h>
#include <lorvane/qenBasePoint2d.h>

#include <vector>

class LORVANE_API CRohrweg {
public:
    enum EMuster { eSchnecke = 0, eMaeander = 1, eDoppelMaeander = 2 };

    struct Eingabe {
        std::vector<qenBasePoint2d> umriss;
        std::vector<std::vector<qenBasePoint2d>> loecher;
        qenBasePoint2d vorlauf;
        qenBasePoint2d ruecklauf;
        // Without connections the route's ends are its first and last lattice points.
        bool mitAnschluessen = true;
        double abstand = 0.0;
        double wandAbstand = 0.0;
        EMuster muster = eMaeander;
        // The spiral turns inwards clockwise.
        bool imUhrzeigersinn = true;
    };

    // The route from the supply point to the return point (both included), or empty.
    static std::vector<qenBasePoint2d> lege(const Eingabe& eingabe);

    // False when a lead (first or last segment) comes within a quarter spacing of another segment
    // of the route other than its neighbour, folds back onto its neighbour, or crosses an edge of
    // the outline or a hole away from its end at the connection.
    static bool zuleitungenFrei(const std::vector<qenBasePoint2d>& route, const Eingabe& eingabe);

    // The distance of the segment from a to b to the nearest edge of the outline or a hole.
    static double wandDistanz(const qenBasePoint2d& a, const qenBasePoint2d& b, const Eingabe& eingabe);
};
