// The camera's angles, read off the clock.
#include "app/camera.h"

#include <cmath>

float angleAt(double seconds, float degreesPerSecond)
{
    return float(std::fmod(seconds * degreesPerSecond, 360.0));
}

CameraAngles cameraAngles(const ReadClock& readClock)
{
    // each angle from its own reading, in the order the rotations are applied
    const float x = angleAt(readClock(), 30.0f);
    const float y = angleAt(readClock(), 50.0f);
    const float z = angleAt(readClock(), 40.0f);
    return {x, y, z};
}
