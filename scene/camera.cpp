// The camera's angles, read off the clock, and its matrix.
#include "scene/camera.h"

#include <cmath>

float angleAt(double seconds, float degreesPerSecond)
{
    return float(std::fmod(seconds * degreesPerSecond, 360.0));
}

CameraAngles cameraAngles(const ReadClock& readClock)
{
    // each angle from its own reading, in the order the turns are applied
    CameraAngles angles{};
    for (int k = 0; k < 3; ++k)
        angles[k] = angleAt(readClock(), cameraTurns[k].degreesPerSecond);
    return angles;
}

Matrix cameraMatrix(const CameraAngles& angles)
{
    Matrix camera = translationMatrix(eyeToCentre[0], eyeToCentre[1], eyeToCentre[2]);
    for (int k = 0; k < 3; ++k) {
        const float* axis = cameraTurns[k].axis;
        camera = camera * rotationMatrix(angles[k], axis[0], axis[1], axis[2]);
    }
    return camera;
}

std::array<float, 3> eyeAmongCubes(const Matrix& camera)
{
    // The camera is a turn R then a move t; the eye, at eye space's origin, stands at -Rᵀt.
    const float* m = camera.m;
    std::array<float, 3> eye{};
    for (int axis = 0; axis < 3; ++axis)
        eye[axis] = -(m[4 * axis] * m[12] + m[4 * axis + 1] * m[13] + m[4 * axis + 2] * m[14]);
    return eye;
}
