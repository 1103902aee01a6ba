// The image lists of the views: the object icons of the tree (32 x 32,
// bitmap 132), the chart's event icons (16 x 16, bitmap 133) and small
// object icons (16 x 16, bitmap 134).  Without the program's resource
// module the images are drawn here, one colour and shape per index.
#pragma once

#include "mfc/ctrl.h"

namespace timeline {

class CIconImageList : public CImageList {
 public:
  // From the bitmap of the resource module, else drawn.
  BOOL CreateIcons(UINT bitmapId, int size, int count);
  int m_nIconWidth = 0;
  int m_nIconHeight = 0;
};

class CObjImageList : public CIconImageList {
 public:
  BOOL Create() { return CreateIcons(132, 32, 17); }
};
class CEventImageList : public CIconImageList {
 public:
  BOOL Create() { return CreateIcons(133, 16, 18); }
};
class CSmallObjImageList : public CIconImageList {
 public:
  BOOL Create() { return CreateIcons(134, 16, 13); }
};

}  // namespace timeline
