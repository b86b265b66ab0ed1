// The players and the enemy: body, helmet and foot of each, facing -z, standing on y = 0.
#include "tex_layout.h"

namespace {

struct Suit {
    int suit, trim, helmet, boot;
};

const Suit PLAYER1 = {PM_P1_SUIT, PM_P1_TRIM, PM_P1_HELMET, PM_P1_BOOT};
const Suit PLAYER2 = {PM_P2_SUIT, PM_P2_TRIM, PM_P2_HELMET, PM_P2_BOOT};
// Players 3 and 4 of a battle wear player 1's and player 2's cut in colours of their own.
const Suit PLAYER3 = {PM_P3_SUIT, PM_P3_TRIM, PM_P3_HELMET, PM_P3_BOOT};
const Suit PLAYER4 = {PM_P4_SUIT, PM_P4_TRIM, PM_P4_HELMET, PM_P4_BOOT};

Mesh newMesh() { return Mesh(PLAYERS_SIZE, PLAYERS_SIZE); }

// The round head with its eyes and mouth, shared by both players.
void addHead(Mesh& m)
{
    addEllipsoid(m, {0, 0.72f, 0}, {0.19f, 0.18f, 0.19f}, 10, 6, shaded(PM_SKIN));
    for (float side : {-1.0f, 1.0f})
        addBox(m, {side * 0.095f, 0.68f, -0.205f}, {side * 0.04f, 0.75f, -0.16f}, shaded(PM_PUPIL));
    addBox(m, {-0.045f, 0.625f, -0.18f}, {0.045f, 0.65f, -0.14f}, shaded(PM_MOUTH));
}

// Arms hang from the shoulders to gloved hands a little in front of the hips.
void addArms(Mesh& m, const Suit& s, float shoulder, float thickness)
{
    for (float side : {-1.0f, 1.0f}) {
        addFrustumBetween(m, {side * shoulder, 0.5f, 0}, thickness, {side * 0.31f, 0.27f, -0.03f}, thickness * 0.8f,
                          6, shaded(s.suit));
        addEllipsoid(m, {side * 0.31f, 0.24f, -0.03f}, {0.075f, 0.075f, 0.075f}, 6, 4, shaded(s.trim));
    }
}

// Player 1's cut: a round suit with a belt and a badge on the chest (white with a blue belt for him).
Mesh roundBody(const Suit& s)
{
    Mesh m = newMesh();
    addFrustum(m, 0.14f, 0.25f, 0.56f, 0.21f, 8, shaded(s.suit), true, true, 22.5f);
    addFrustum(m, 0.24f, 0.262f, 0.31f, 0.255f, 8, shaded(s.trim), false, false, 22.5f);
    addBox(m, {-0.06f, 0.38f, -0.235f}, {0.06f, 0.48f, -0.19f}, shaded(PM_BADGE));
    addArms(m, s, 0.22f, 0.06f);
    addHead(m);
    return m;
}

// Player 2's cut: a broad-shouldered suit with a belt (black with a green belt for him).
Mesh broadBody(const Suit& s)
{
    Mesh m = newMesh();
    addFrustum(m, 0.14f, 0.2f, 0.56f, 0.27f, 6, shaded(s.suit), true, true, 60);
    addFrustum(m, 0.24f, 0.222f, 0.31f, 0.238f, 6, shaded(s.trim), false, false, 60);
    addBox(m, {-0.1f, 0.44f, -0.25f}, {0.1f, 0.5f, -0.2f}, shaded(s.trim));
    addArms(m, s, 0.25f, 0.07f);
    addHead(m);
    return m;
}

// Player 1's round crash helmet (red for him) with a brim and a knob on top in the suit's colour.
Mesh crashHelmet(const Suit& s)
{
    Mesh m = newMesh();
    addEllipsoid(m, {0, 0.76f, 0}, {0.215f, 0.2f, 0.215f}, 10, 6, shaded(s.helmet), 3);
    addFrustum(m, 0.745f, 0.235f, 0.775f, 0.235f, 10, shaded(s.suit));
    addEllipsoid(m, {0, 0.965f, 0}, {0.05f, 0.05f, 0.05f}, 6, 4, shaded(s.suit));
    return m;
}

// Player 2's hard hat (yellow for him) with a long peak and a lamp in the belt's colour.
Mesh hardHat(const Suit& s)
{
    Mesh m = newMesh();
    addEllipsoid(m, {0, 0.76f, 0.01f}, {0.21f, 0.19f, 0.22f}, 8, 6, shaded(s.helmet), 3);
    addBox(m, {-0.17f, 0.755f, -0.36f}, {0.17f, 0.79f, -0.1f}, shaded(s.helmet));
    addBox(m, {-0.035f, 0.76f, -0.05f}, {0.035f, 0.97f, 0.2f}, shaded(s.helmet));
    addBox(m, {-0.05f, 0.8f, -0.24f}, {0.05f, 0.88f, -0.17f}, shaded(s.trim));
    return m;
}

Mesh playerFoot(const Suit& s, float width)
{
    Mesh m = newMesh();
    addBox(m, {-width, 0, -0.21f}, {width, 0.1f, 0.1f}, shaded(s.boot));
    addBox(m, {-width * 0.8f, 0.1f, -0.03f}, {width * 0.8f, 0.16f, 0.1f}, shaded(s.boot));
    addBox(m, {-width * 1.02f, 0, -0.22f}, {width * 1.02f, 0.04f, 0.11f}, shaded(s.trim));
    return m;
}

// The enemy: a purple blob with a light belly, big angry eyes, a toothy mouth and stubby arms.
Mesh enemyBody()
{
    Mesh m = newMesh();
    addEllipsoid(m, {0, 0.38f, 0}, {0.33f, 0.3f, 0.33f}, 12, 7, shaded(PM_EN_BODY));
    addEllipsoid(m, {0, 0.32f, -0.1f}, {0.25f, 0.2f, 0.25f}, 10, 6, shaded(PM_EN_BELLY));
    for (float side : {-1.0f, 1.0f}) {
        addEllipsoid(m, {side * 0.13f, 0.5f, -0.24f}, {0.1f, 0.12f, 0.08f}, 8, 5, shaded(PM_EYE));
        addEllipsoid(m, {side * 0.12f, 0.49f, -0.315f}, {0.045f, 0.055f, 0.03f}, 6, 4, shaded(PM_PUPIL));
        // An eyebrow slanting down towards the middle makes it look cross.
        resetPlacement(m);
        placeAt(m, {side * 0.13f, 0.64f, -0.3f});
        rotatePlacementZ(m, side * 20);
        addBox(m, {-0.09f, -0.02f, -0.03f}, {0.09f, 0.02f, 0.03f}, shaded(PM_EN_DARK));
        resetPlacement(m);
        addEllipsoid(m, {side * 0.32f, 0.3f, -0.05f}, {0.07f, 0.09f, 0.07f}, 6, 4, shaded(PM_EN_BODY));
        addBox(m, {side * 0.07f - 0.025f, 0.27f, -0.375f}, {side * 0.07f + 0.025f, 0.32f, -0.355f}, shaded(PM_EN_HORN));
    }
    addBox(m, {-0.13f, 0.25f, -0.37f}, {0.13f, 0.33f, -0.3f}, shaded(PM_MOUTH));
    return m;
}

// The enemy's head piece: a dark crown with two curved horns and a row of spikes.
Mesh enemyHelmet()
{
    Mesh m = newMesh();
    addFrustum(m, 0.6f, 0.23f, 0.7f, 0.2f, 8, shaded(PM_EN_DARK), true, true, 22.5f);
    for (float side : {-1.0f, 1.0f}) {
        addFrustumBetween(m, {side * 0.16f, 0.65f, 0}, 0.075f, {side * 0.28f, 0.84f, 0.0f}, 0.05f, 6,
                          shaded(PM_EN_HORN));
        addFrustumBetween(m, {side * 0.28f, 0.84f, 0.0f}, 0.05f, {side * 0.24f, 1.0f, -0.04f}, 0, 6,
                          shaded(PM_EN_HORN), false);
    }
    for (float z : {-0.12f, 0.0f, 0.12f})
        addFrustumBetween(m, {0, 0.68f, z}, 0.05f, {0, 0.86f - z * 0.3f, z + 0.04f}, 0, 5, shaded(PM_EN_HORN));
    return m;
}

// A dark clawed foot with three ivory claws at the front.
Mesh enemyFoot()
{
    Mesh m = newMesh();
    addBox(m, {-0.1f, 0, -0.16f}, {0.1f, 0.1f, 0.1f}, shaded(PM_EN_DARK));
    for (float x : {-0.065f, 0.0f, 0.065f})
        addFrustumBetween(m, {x, 0.045f, -0.15f}, 0.03f, {x, 0.02f, -0.25f}, 0, 4, shaded(PM_EN_HORN));
    return m;
}

}  // namespace

void writeActorModels(const std::string& root)
{
    writeModel(root, "p1_body", roundBody(PLAYER1));
    writeModel(root, "p1_helmet", crashHelmet(PLAYER1));
    writeModel(root, "p1_foot", playerFoot(PLAYER1, 0.09f));
    writeModel(root, "p2_body", broadBody(PLAYER2));
    writeModel(root, "p2_helmet", hardHat(PLAYER2));
    writeModel(root, "p2_foot", playerFoot(PLAYER2, 0.1f));
    writeModel(root, "e_body", enemyBody());
    writeModel(root, "e_helmet", enemyHelmet());
    writeModel(root, "e_foot", enemyFoot());
    // Player 3 in player 1's cut, player 4 in player 2's.
    writeModel(root, "p3_body", roundBody(PLAYER3));
    writeModel(root, "p3_helmet", crashHelmet(PLAYER3));
    writeModel(root, "p3_foot", playerFoot(PLAYER3, 0.09f));
    writeModel(root, "p4_body", broadBody(PLAYER4));
    writeModel(root, "p4_helmet", hardHat(PLAYER4));
    writeModel(root, "p4_foot", playerFoot(PLAYER4, 0.1f));
}
