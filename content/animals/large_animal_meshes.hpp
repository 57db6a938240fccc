#pragma once
// The large animals, generated: sailfish, loggerhead sea turtle, hammerhead shark and humpback whale, each in a
// near and a far level of detail. Every animal lies along local +z and is about one unit long (snout near
// z = 0.5, tail tip near z = -0.7), as the swimming shader expects; its template scales it to its real size.
// The fish and the whale swim with the shader's body wave; the whale's mesh lies rolled a quarter turn, so that
// the sideways wave beats its flukes up and down once its body object is rolled back. The turtle paddles with
// separate front flippers instead.
//
// Triangles per level (near / far): sailfish 153 / 99, hammerhead 217 / 123, whale 197 / 121,
// loggerhead 188 / 112 (with both front flippers).
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace dive {

enum class LargeAnimalKind { Sailfish, Loggerhead, Hammerhead, HumpbackWhale };
inline constexpr const char* kLargeAnimalKindNames[] = {"sailfish", "loggerhead", "hammerhead", "humpbackWhale"};

enum class AnimalDetail { Near, Far };

// The body mesh (for the turtle: without the front flippers), shared while any animal of the kind uses it.
MeshPtr largeAnimalMesh(LargeAnimalKind kind, AnimalDetail detail);
// The turtle's front flipper for the +x side (the left one is the same mesh mirrored); its root at the origin.
MeshPtr turtleFlipperMesh();
// The material the kind draws with: "Fish" for the swimmers, two-sided "Lit" for the turtle.
MaterialPtr largeAnimalMaterial(LargeAnimalKind kind);
// Built afresh, for tests.
MeshPtr buildLargeAnimalMesh(LargeAnimalKind kind, AnimalDetail detail);
// Whether the kind swims with the body wave.
bool swimsWithBodyWave(LargeAnimalKind kind);
// The roll of the body object under the animal's root: a quarter turn for the whale, none for the others.
Quat largeAnimalBodyRoll(LargeAnimalKind kind);

}  // namespace dive
