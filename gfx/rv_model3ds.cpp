/*
 * Loads a 3DS model with its textures and draws it from client-side OpenGL arrays. Load has Read
 * build the materials and meshes from the file's bytes, then gives the materials their textures,
 * so it must come before Draw. Draw takes each mesh's arrays and draws its face groups one by one,
 * each finding its texture by an index into the materials.
 */
#include "gfx/rv_model3ds.h"

#include <GL/gl.h>

#include <string>

#include "diag/fatal.h"
#include "diag/trace.h"
#include "gfx/unquote.h"
#include "platform/file_io.h"
#include "platform/gl_proc.h"

void RvModel3DS::Load(const char* path_argument) {
    // Drawing does without them, but a driver that lacks them is not one the show runs on.
    for (const char* name : {"glLockArraysEXT", "glUnlockArraysEXT"})
        if (!GetGLProcAddress(name)) FatalError("Cant load extension %s\n", name);

    const std::string path = UnquotePath(path_argument);
    const size_t slash = path.find_last_of("/\\");
    // The slash is kept so that a map name can be appended directly: "models/car.3ds" gives
    // "models/". This must precede Read, which checks the joined length.
    if (slash != std::string::npos) texture_dir = path.substr(0, slash + 1);

    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path.c_str(), &bytes) != ReadFailure::kNone) FatalError("cant open %s!", path.c_str());
    Trace("RvModel3DS: %s\n", path.c_str());

    Read(bytes.data(), bytes.size());

    for (MaterialRecord& material : materials)
        if (material.map_name[0]) material.texture.Load((texture_dir + material.map_name).c_str());
    // Materials for which Read accepted no map name get a texture of their diffuse colour.
    for (MaterialRecord& material : materials) {
        if (material.texture_ready) continue;
        material.texture.LoadColorTex(material.color[0], material.color[1], material.color[2]);
        material.texture_ready = true;
    }
}

// Changes the current matrix without restoring it, so a caller that needs the old one must push it
// first. Vertices are scaled first, then turned about z, y and x, then moved.
void RvModel3DS::Draw() {
    if (!visible) return;
    glTranslatef(pos_x, pos_y, pos_z);
    glRotatef(rot_x, 1, 0, 0);
    glRotatef(rot_y, 0, 1, 0);
    glRotatef(rot_z, 0, 0, 1);
    glScalef(scale, scale, scale);

    for (const MeshRecord& mesh : meshes) {
        // Every mesh carries coordinates for all its vertices (planar ones when
        // the file has none), so no mesh draws with another's array.
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (lit)
            glEnableClientState(GL_NORMAL_ARRAY);
        else
            glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, mesh.texcoords.data());
        if (lit) glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
        glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());

        for (const FaceGroup& group : mesh.groups) {
            if (group.material >= 0 && static_cast<size_t>(group.material) < materials.size()) {
                materials[group.material].texture.Bind();
            } else {
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, 0);
            }
            // Keeps one mesh's placement from carrying over to the next group or mesh.
            glPushMatrix();
            glTranslatef(mesh.pos_x, mesh.pos_y, mesh.pos_z);
            glRotatef(mesh.rot_z, 0, 0, 1);
            glRotatef(mesh.rot_y, 0, 1, 0);
            glRotatef(mesh.rot_x, 1, 0, 0);
            // 16-bit indices suffice because a vertex list's count is itself 16 bits wide.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(group.indices.size()), GL_UNSIGNED_SHORT,
                           group.indices.data());
            glPopMatrix();
        }

        if (!show_normals) continue;
        for (size_t i = 0; i < mesh.VertexCount(); ++i) {
            const float* v = &mesh.vertices[3 * i];
            const float* n = &mesh.normals[3 * i];
            // Texturing and lighting would tint the lines, so both are off while each normal is
            // drawn in blue, one unit long before scaling.
            glDisable(GL_TEXTURE_2D);
            if (lit) glDisable(GL_LIGHTING);
            glColor3f(0, 0, 1);
            glBegin(GL_LINES);
            glVertex3f(v[0], v[1], v[2]);
            glVertex3f(v[0] + n[0], v[1] + n[1], v[2] + n[2]);
            glEnd();
            glColor3f(1, 1, 1);
            if (lit) glEnable(GL_LIGHTING);
        }
    }
}
