// The INFO page's pictures of the three loudspeaker measurement set-ups, drawn in code: the set-up
// itself (one per geometry) and the clearances around it (one for the P.A. set-ups, one for the
// ground monitor).
#pragma once

#include <QPixmap>

inline constexpr int GeometryCount = 3;

// Set-up picture g (0 suspended P.A., 1 P.A. on ground, 2 ground monitor) of that size.
QPixmap SpeakerPicture(int geometry, int width, int height);
// Clearance picture k (0 the P.A. set-ups, 1 the ground monitor) of that size.
QPixmap ClearancePicture(int index, int width, int height);
// Which clearance picture belongs to geometry g.
inline int ClearancePictureOf(int geometry)
{
    return geometry == 2 ? 1 : 0;
}
