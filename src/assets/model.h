// OBJ models: read at start-up, drawn into display lists, then freed.
#pragma once

// One triangle: vertex, normal and texture-coordinate indices of its three corners, 0-based.
struct Face {
    int vertex[3];
    int normal[3];
    int texCoord[3];
};

struct Model {
    float* vertices;   // 3 per entry
    float* normals;    // 3 per entry, null when the file has none
    float* texCoords;  // 2 per entry, null when the file has none
    Face* faces;
    int vertexCount;
    int normalCount;
    int texCoordCount;
    int faceCount;
    Model* next;  // the model loaded before this one
    int id;
};

// Newest model first.
extern Model* modelList;
// Ids are handed out in load order from 0 and never reused.
extern int nextModelId;

// Reads an OBJ file and returns the new model's id. Faces that name entries the file does not
// have are left out. A file that cannot be opened ends the process with status 1.
int loadModel(const char* path);
// Null when no loaded model has that id.
Model* findModel(int id);
void freeModel(Model* model);
void freeAllModels();

// The farthest any vertex of the model lies from its origin; 0 when the id is unknown.
double modelReach(int id);

// The immediate-mode calls a model is drawn with; drawModel passes OpenGL's own.
struct DrawCalls {
    void (*begin)();
    void (*end)();
    void (*texCoord)(float s, float t);
    void (*normal)(float x, float y, float z);
    void (*vertex)(float x, float y, float z);
};
// Issues the model's triangles through the given calls; nothing at all when the id is unknown.
void emitModel(int id, const DrawCalls& calls);
// The same through OpenGL, as one GL_TRIANGLES block.
void drawModel(int id);
