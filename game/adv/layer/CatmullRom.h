#pragma once
// A smooth 3-D path through timed keys (uniform Catmull-Rom, with quadratic pieces at both ends), for
// the layer effect that moves a model along a path.

struct PATHKEY
{
    float x = 0, y = 0, z = 0;
    int time = 0; // frames, strictly ascending along the path
};

// The point of the path of count keys (three or more) at time t, written to out; returns out. A time at
// or after the last key extends the first piece.
float* GetCatmullRomPoint(int count, const PATHKEY* keys, float* out, float t);

// The three pieces on one axis at the local parameter u (0 at the piece's first point).
float CatmullRomStart(float p0, float p1, float p2, float u);
float CatmullRomMiddle(float p0, float p1, float p2, float p3, float u);
float CatmullRomEnd(float p0, float p1, float p2, float u);
