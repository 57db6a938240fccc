#pragma once
// Cutting one big mesh (a seabed) into square tiles over x and z, so that the view and the fog can leave out what
// is out of sight instead of drawing the whole ground every frame. Each triangle goes to the tile under its
// centre, with its own copies of the vertices it uses (positions, normals, uv, colours), so the tiles meet
// without cracks. Empty tiles are left out.
#include <vector>

#include "platform/render/mesh.hpp"

namespace dive {

struct MeshTile {
    MeshPtr mesh;
    int column = 0, row = 0;  // counted from the mesh's lowest x and z
};

// `tileSize` in the mesh's units (> 0). The tiles are named after the mesh and their place ("seabed 2,3").
std::vector<MeshTile> splitIntoTiles(const Mesh& mesh, float tileSize);

}  // namespace dive
