// Every product is rounded to float as it is formed (the file is compiled without contraction into
// fused multiply-adds), so the points are the same on every machine.

#include "game/adv/layer/CatmullRom.h"

float CatmullRomStart(float p0, float p1, float p2, float u)
{
    const float a = p0 - 2.0f * p1 + p2;
    const float b = -3.0f * p0 + 4.0f * p1 - p2;
    const float u2 = u * u;
    return 0.5f * (a * u2 + b * u + 2.0f * p0);
}

float CatmullRomMiddle(float p0, float p1, float p2, float p3, float u)
{
    const float a = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    const float b = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    const float c = p2 - p0;
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * (a * u3 + b * u2 + c * u + 2.0f * p1);
}

float CatmullRomEnd(float p0, float p1, float p2, float u)
{
    const float a = p0 - 2.0f * p1 + p2;
    const float c = p2 - p0;
    const float u2 = u * u;
    return 0.5f * (a * u2 + c * u + 2.0f * p1);
}

float* GetCatmullRomPoint(int count, const PATHKEY* keys, float* out, float t)
{
    int k = 0;
    while (k < count && !(static_cast<float>(keys[k].time) > t))
        ++k;
    // The local parameter between two keys: the time since the earlier one over their integer distance.
    const auto local = [&](int earlier, int later)
    {
        return (t - static_cast<float>(keys[earlier].time)) /
               static_cast<float>(keys[later].time - keys[earlier].time);
    };
    const auto axis = [](const PATHKEY& key, int a) { return a == 0 ? key.x : a == 1 ? key.y : key.z; };
    if (k >= 2 && k < count - 1)
    {
        const float u = local(k - 1, k);
        for (int a = 0; a < 3; ++a)
            out[a] = CatmullRomMiddle(axis(keys[k - 2], a), axis(keys[k - 1], a), axis(keys[k], a),
                                      axis(keys[k + 1], a), u);
    }
    else if (k == count - 1 && k >= 2)
    {
        const float u = local(count - 2, count - 1);
        for (int a = 0; a < 3; ++a)
            out[a] = CatmullRomEnd(axis(keys[count - 3], a), axis(keys[count - 2], a),
                                   axis(keys[count - 1], a), u);
    }
    else
    {
        // k 0 or 1, or no key after t.
        const float u = local(0, 1);
        for (int a = 0; a < 3; ++a)
            out[a] = CatmullRomStart(axis(keys[0], a), axis(keys[1], a), axis(keys[2], a), u);
    }
    return out;
}
