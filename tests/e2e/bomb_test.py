#!/usr/bin/env python3
# Enter drops a bomb that bursts about three seconds later, crumbles the blocks beside it and uncovers a
# power-up; walking onto it prints its name and the panel's bomb number goes up.
import sys

from harness import TooSlow, changed, check, run, start_running, with_far_cage

# Player 1 in a corridor: a bomb-limit block to his right, a plain block below, a corner to hide in.
CORRIDOR = ["WWWWWWW",
            "W   WWW",
            "W P1WWW",
            "WWBWWWW",
            "WWWWWWW"]
MAPS = {1: with_far_cage(CORRIDOR)}

# Round the bomb's cell and the two blocks beside it, seen with player 1 hiding in the corner.
ACTION = (280, 280, 360, 360)
# Player 1's column in the panel: lives and bombs numbers (two digits each).
LIVES_BOX = (398, 510, 436, 530)
BOMBS_BOX = (398, 533, 436, 553)


def test(game):
    start_running(game)
    before = game.screenshot()

    # The frame-rate key's lines time the fuse in game time.
    dropped = game.mark()
    game.key("Return")
    # Out of the flames' reach: one cell left, one cell up, diagonal to the bomb.
    # The walls stop him, so holding a little long does no harm.
    game.hold(["Left"], 0.4)
    game.hold(["Up"], 0.4)
    fuse1 = game.screenshot(settle=0)
    fuse2 = game.screenshot(settle=2)
    fuse_time = game.game_seconds(dropped)
    hop = changed(fuse1, fuse2, ACTION, step=1)
    print("change while the fuse burns (the bomb hops): %.4f, %.2f s of game time after the drop" % (hop, fuse_time))
    if fuse_time >= 2.7:
        # A loaded machine took the pictures too late to show the fuse burning.
        raise TooSlow("the pictures of the burning fuse were taken %.2f s after the drop" % fuse_time)

    burst = None
    while game.game_seconds(dropped) < 20:
        shot = game.screenshot(settle=2)
        seen = game.game_seconds(dropped)
        if changed(fuse1, shot, ACTION, step=1) > max(3 * hop, 0.02):
            burst = seen
            break
    check(burst is not None, "the bomb bursts")
    print("game seconds from the drop to the burst, as seen: %.2f" % burst)
    check(burst > 2.7, "the bomb bursts about three seconds after the drop, not before")
    check(game.process.poll() is None, "the game goes on")

    game.wait_game_time(1.5)  # the hit blocks sink away
    cleared = game.screenshot()
    later = game.screenshot(settle=10)
    print("change after the blocks have gone: %.4f (burst) vs %.4f (steady)"
          % (changed(fuse1, cleared, ACTION, step=1), changed(cleared, later, ACTION, step=1)))
    check(changed(fuse1, later, ACTION, step=1) > 2 * changed(cleared, later, ACTION, step=1),
          "the blocks stay gone")
    check("bombLimit" not in game.console(), "nothing collected yet")

    # Back down into the corridor and right onto the uncovered power-up.
    game.hold(["Down"], 0.5)
    game.hold(["Right"], 0.8)
    check(game.wait_for_console("bombLimit"), "walking onto the power-up prints bombLimit")
    after = game.screenshot()
    check(changed(before, after, BOMBS_BOX, step=1) > 0.05, "the panel's bomb number changed")
    check(changed(before, after, LIVES_BOX, step=1) < 0.02, "the lives number did not")


if __name__ == "__main__":
    sys.exit(run(test, MAPS))
