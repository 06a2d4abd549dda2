// Services shared by every opening of an element or symbol drawing and by
// every walk along the faces of a complex solid.
#pragma once

#include <cstdint>
#include <functional>

// Walks the ">>s=" chain of a complex solid from face record `firstFace`.
// `visit` gets each face's record number and returns false to stop, or true
// with `nextFace` set from the face's ">>s=" item (0 or less ends the
// chain). The walk also stops after `storedFaceCount` faces, at a face
// already visited, or after as many steps as the current drawing's index
// has records. Returns the number of faces visited.
int walkFaceChain(std::int32_t firstFace, int storedFaceCount,
                  const std::function<bool(std::int32_t face, std::int32_t& nextFace)>& visit);
