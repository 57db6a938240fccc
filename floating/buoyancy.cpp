/*
 * Turns each sample point's height over the water into a vertical force on the body. start()
 * builds the points, averaging rings and sink shares in one common order, which Step() relies on
 * when it indexes them. update() and physicsStep() both lead to Step(), and useFixedUpdate lets
 * only one of them through. Step() settles visibility first, because gravity, buoyancy, sideways
 * forces and sliding can all depend on it; smoothing values, counters and sliding acceleration
 * carry over between steps.
 */
#include "floating/buoyancy.hpp"

#include <cmath>

#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(Buoyancy);
REEFDIVE_COMPONENT(BuoyancyEnable);

void Buoyancy::visit(Fields& f) {
    f("renderQueue", renderQueue);
    f("useFixedUpdate", useFixedUpdate);
    f("moreAccurate", moreAccurate);
    f("magnitude", magnitude);
    f("ypos", ypos);
    f("CenterOfMassOffset", CenterOfMassOffset);
    f("dampCoeff", dampCoeff);
    f("SlicesX", SlicesX);
    f("SlicesZ", SlicesZ);
    f("interpolation", interpolation);
    f("ChoppynessAffectsPosition", ChoppynessAffectsPosition);
    f("ChoppynessFactor", ChoppynessFactor);
    f("WindAffectsPosition", WindAffectsPosition);
    f("WindFactor", WindFactor);
    f("xAngleAddsSliding", xAngleAddsSliding);
    f("slideFactor", slideFactor);
    f("cvisible", cvisible);
    f("wvisible", wvisible);
    f("svisible", svisible);
    f("_renderer", _renderer);
    f("sink", sink);
    f("sinkForce", sinkForce);
}

// Values outside 0 to 1 give the nearer end: Lerp(2, 6, 0.25) is 3 and Lerp(2, 6, 3) is 6.
float Buoyancy::Lerp(float from, float to, float value) {
    if (value < 0.0f) return from;
    if (value > 1.0f) return to;
    return from + (to - from) * value;
}

void Buoyancy::start() {
    if (!_renderer) {
        MeshRenderer* r = getComponent<MeshRenderer>();
        if (!r) r = object().getComponentInTree<MeshRenderer>();
        _renderer.reset(r);
    }
    if (MeshRenderer* r = _renderer.get(); r && renderQueue >= 1) r->ownMaterial().renderQueue = renderQueue;
    if (!_renderer) {
        for (bool* option : {&cvisible, &wvisible, &svisible}) {
            if (!*option) continue;
            logInfo("Renderer to check visibility not assigned.");
            *option = false;
        }
    }
    if (dampCoeff < 0.0f) dampCoeff = std::fabs(dampCoeff);
    rrigidbody.reset(getComponent<PhysicsBody>());
    // Remembered so that the visibility switch in Step() leaves a body without gravity as it was.
    useGravity = rrigidbody ? rrigidbody->useGravity() : false;
    // The ring length, intplt and iF must agree, so all are taken from interpolation here;
    // changing interpolation alone afterwards does not alter the averaging.
    if (interpolation >= 1) {
        interpolate = true;
        iF = 1.0f / static_cast<float>(interpolation);
        intplt = interpolation;
    }
    // A single slice would make the grid spacing below divide by zero.
    if (SlicesX <= 1) SlicesX = 2;
    if (SlicesZ <= 1) SlicesZ = 2;
    ocean.reset(OceanSurface::instance());
    if (PhysicsBody* b = rrigidbody.get()) b->setCenterOfMass({0, CenterOfMassOffset, 0});

    Vec3 size = Vec3::one();
    if (const BoxCollider* box = getComponent<BoxCollider>()) {
        size = box->size();
    } else {
        logWarning("Buoyancy on '", object().path(), "': no box collider to lay the sample points over; using a 1 m box");
    }
    blobs.clear();
    prevBoya.clear();
    sinkForces.clear();
    float sum = 0.0f;
    for (int i = 0; i < SlicesX; ++i) {
        for (int j = 0; j < SlicesZ; ++j) {
            // Spreads the points from edge to edge around the object's origin: three slices over a
            // width of 4 lie at -2, 0 and 2.
            blobs.push_back({size.x * (static_cast<float>(i) / static_cast<float>(SlicesX - 1) - 0.5f), ypos,
                             size.z * (static_cast<float>(j) / static_cast<float>(SlicesZ - 1) - 0.5f)});
            if (interpolate) prevBoya.emplace_back(static_cast<size_t>(interpolation), 0.0f);
            const float r = random::range(0.0f, 1.0f);
            // Squaring makes the shares more uneven. Draws of 1, 0.5, 0.5 and 0 weigh 1, 0.25,
            // 0.25 and 0; with sinkForce 3 the shares become 2, 0.5, 0.5 and 0.
            sinkForces.push_back(r * r);
            sum += r * r;
        }
    }
    // All draws at zero would leave nothing to share out: then every point takes an equal part.
    for (float& s : sinkForces) s = sum > 0.0f ? s / sum * sinkForce : sinkForce / static_cast<float>(sinkForces.size());
}

void Buoyancy::update() {
    if (!useFixedUpdate) Step();
}

void Buoyancy::physicsStep() {
    if (useFixedUpdate) Step();
}

void Buoyancy::Step() {
    OceanSurface* sea = ocean.get();
    if (!sea) return;
    PhysicsBody* body = rrigidbody.get();
    if (!body) {
        if (!warnedNoBody_) logWarning("Buoyancy on '", object().path(), "': no physics body to push");
        warnedNoBody_ = true;
        return;
    }
    SceneObject& self = object();
    const int64_t frame = TimeState::get().frameCount;

    MeshRenderer* r = _renderer.get();
    visible = r ? r->isVisible() : true;
    if (visible != lastvisible) {
        // Re-seats the body as it comes into view, but only when more than 15 frames have passed
        // since the last re-seat, so flickering visibility does not keep snapping it to the
        // surface.
        if (visible && frame - lastFrame > 15) {
            // Put back on the surface it floats on: a switched-off sea counts as flat at 0 here too.
            const Vec3 p = self.position();
            const float h = sea->enabled() ? sea->smoothDisplacedWaterHeight(p.x, p.z) : 0.0f;
            if (std::isfinite(h)) self.setPosition({p.x, h, p.z});
            lastFrame = frame;
        }
        lastvisible = visible;
    }

    if (cvisible) {
        // A hidden body gets no buoyancy, so its gravity goes off as well; otherwise it would fall
        // while out of view.
        if (useGravity) body->setUseGravity(visible);
        // The step can end here only if wind and sliding are tied to visibility too; otherwise
        // they still act on the hidden body.
        if (!visible && wvisible && svisible) return;
    }

    const float damp = dampCoeff;
    const int count = static_cast<int>(blobs.size());
    const int b = random::range(0, count - 1);
    int n = 0;
    const bool seaOn = sea->enabled();
    for (int k = 0; k < count; ++k) {
        wpos = self.localToWorldPoint(blobs[static_cast<size_t>(k)]);
        // Recorded before the visibility skip below, since the wind may still use this point on a
        // hidden body.
        if (k == b && ChoppynessAffectsPosition) {
            cpos = wpos;
            hasCpos_ = true;
        }
        if (cvisible && !visible) continue;

        // Positive c pushes down, negative up, as the sign is turned when the force is applied.
        // With magnitude 2, a resting point 0.5 below the water has c = -1 before smoothing and is
        // pushed up by 1.
        float c;
        if (seaOn && sea->buoyancyReady()) {
            const float d = sea->choppinessScale() > 0.0f ? sea->sidewaysDisplacement(wpos.x, wpos.z) : 0.0f;
            const float h = moreAccurate ? sea->smoothWaterHeight(wpos.x - d, wpos.z)
                                         : sea->waterHeight(wpos.x - d, wpos.z);
            if (!std::isfinite(h) || !std::isfinite(d)) {
                if (!warnedNonFinite_)
                    logWarning("Buoyancy on '", object().path(), "': the sea gave no usable height; keeping the last");
                warnedNonFinite_ = true;
                c = bbboyancy;
            } else if (moreAccurate) {
                c = magnitude * (wpos.y - h);
                bbboyancy = c;
            } else {
                // Moves halfway to the new value. prevBuoyancy is shared by the body, so a point
                // blends with the one handled before it: from 0, two raw values of -2 give -1 and
                // then -1.5.
                c = prevBuoyancy + (magnitude * (wpos.y - h) - prevBuoyancy) * 0.5f;
                prevBuoyancy = c;
                bbboyancy = c;
            }
        } else if (seaOn) {
            // While the sea is not ready, the last value computed serves for all points; it is 0
            // until there has been one.
            c = bbboyancy;
        } else {
            c = magnitude * wpos.y;
        }
        // Lift is capped at 3 per point before the sink share is added, so it cannot keep growing
        // with depth: -8 with a share of 0.5 becomes -2.5.
        if (sink) c = std::max(c, -3.0f) + sinkForces[static_cast<size_t>(n)];
        const float vy = body->velocityAtPoint(wpos).y;
        // The rings start at zero, so the push builds up: with three slots and a steady c of -3,
        // the averages are -1, -2 and -3.
        if (interpolate && visible) {
            std::vector<float>& ring = prevBoya[static_cast<size_t>(n)];
            ring[static_cast<size_t>(tick)] = c;
            float sum = 0.0f;
            for (int i = 0; i < intplt; ++i) sum += ring[static_cast<size_t>(i)];
            c = sum * iF;
        }
        body->applyForceAtPoint({0, -(damp * vy + c), 0}, wpos);
        ++n;
    }
    // Advanced after the loop because all points write to the same slot number in a step.
    if (interpolate && ++tick >= intplt) tick = 0;

    ++tack;
    // A match with the draw gives tack 0, which sends the displacement force to the random point;
    // the next step is then 1, which does the same for the wind. In other steps both act at the
    // object's position. Without a match the count runs to 10 and returns to 1.
    if (tack == random::range(2, 8)) {
        tack = 0;
    } else if (tack >= 10) {
        tack = 1;
    }

    const float s = body->velocity().length() * 0.02f;
    // The sideways forces fade with speed: at 10 calm is 0.8, and from 50 on they are left out.
    if (s < 1.0f) {
        const float calm = 1.0f - s;
        // Where no random point was recorded (the displacement force is off), the forces act at the object.
        const Vec3 at = self.position();
        const Vec3 picked = hasCpos_ ? cpos : at;
        if (ChoppynessAffectsPosition && (!cvisible || visible) && sea->choppinessScale() > 0.0f) {
            const float d = moreAccurate ? sea->smoothQuickSidewaysDisplacement() : sea->quickSidewaysDisplacement();
            const float rnd = random::range(0.5f, 1.3f);
            if (std::isfinite(d)) body->applyForceAtPoint({d * ChoppynessFactor * rnd * calm, 0, 0}, tack == 0 ? picked : at);
        }
        if (WindAffectsPosition && (!wvisible || visible)) {
            const Vec2 w = sea->wind();
            body->applyForceAtPoint(Vec3(w.x, 0, w.y) * (WindFactor * calm), tack == 1 ? picked : at);
        }
    }

    if (xAngleAddsSliding && (!svisible || visible)) {
        const float a = self.localEulerAngles().x;
        currAngleX = static_cast<int>(a);
        // Adds to the slide only when the pitch reaches another whole degree. With slideFactor
        // 0.1, a pitch of 20 adds 0.2 and one of 350 takes off 0.1; within 5 degrees of level
        // nothing is added.
        if (currAngleX != prevAngleX) {
            if (a > 270.0f && a < 355.0f) accel = std::max(accel + (360.0f - a) * -0.1f * slideFactor, -20.0f);
            if (a > 5.0f && a < 90.0f) accel = std::min(accel + a * 0.1f * slideFactor, 20.0f);
            prevAngleX = currAngleX;
        }
        // The cast drops the fraction, so an acceleration smaller than 1 either way applies no
        // force.
        if (static_cast<int>(accel) != 0) body->applyLocalForce({0, 0, accel}, Push::SteadyMassless);
        // Runs down by 0.05 a step and stops at zero without changing sign, so a body holding its
        // pitch gradually stops being pushed.
        accel = accel > 0.0f ? std::max(0.0f, accel - 0.05f) : std::min(0.0f, accel + 0.05f);
    }
}

void BuoyancyEnable::visit(Fields& f) { f("t", t); }

void BuoyancyEnable::update() {
    t += time::frameSeconds();
    if (t <= 0.1f) return;
    if (auto* b = getComponent<Buoyancy>()) b->setEnabled(true);
    // Done even when no Buoyancy was found, so the search is not repeated every frame.
    setEnabled(false);
}

}  // namespace dive
