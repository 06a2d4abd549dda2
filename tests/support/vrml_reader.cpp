// A small VRML 1.0 reader on Coin for the scene export tests: reads the
// file given as argument and prints whether it is VRML 1.0, the number of
// coordinate and face-set nodes and the bounding box of its scene
// ("box x0 y0 z0 x1 y1 z1"). Exit status 1 when Coin refuses the file.
#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>

namespace {

int countOf(SoSeparator* root, SoType type) {
  SoSearchAction search;
  search.setType(type);
  search.setInterest(SoSearchAction::ALL);
  search.apply(root);
  return search.getPaths().getLength();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  SoDB::init();
  SoInput input;
  if (!input.openFile(argv[1])) return 1;
  if (!input.isValidFile()) return 1;
  std::printf("vrml1 %d\n", input.isFileVRML1() ? 1 : 0);
  SoSeparator* root = SoDB::readAll(&input);
  if (root == nullptr) return 1;
  root->ref();
  std::printf("coordinates %d\n", countOf(root, SoCoordinate3::getClassTypeId()));
  std::printf("facesets %d\n", countOf(root, SoIndexedFaceSet::getClassTypeId()));
  SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
  box.apply(root);
  float x0, y0, z0, x1, y1, z1;
  box.getBoundingBox().getBounds(x0, y0, z0, x1, y1, z1);
  std::printf("box %g %g %g %g %g %g\n", x0, y0, z0, x1, y1, z1);
  root->unref();
  return 0;
}
