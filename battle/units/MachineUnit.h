#pragma once

#include "framework/state/MachineExt.h"

class Unit;

// The pace of a unit: waiting, aiming, firing bursts, reloading, moving, standing, entering and
// dying. States and events are fixed here; each unit kind's description declares which event
// leads from which state to which.
class MachineUnit : public MachineExt {
public:
    enum StateId : int {
        state_enter = 1,
        state_sleep = 2,
        state_cocking = 3,
        state_relaxation = 4,
        state_readyfire = 5,
        state_charging = 6,
        state_waittarget = 7,
        state_move = 8,
        state_stop = 9,
        state_death = 10,
    };
    enum EventId : int {
        event_seetarget = 1,
        event_ready = 2,
        event_charge = 3,
        event_notarget = 4,
        event_relax = 5,
        event_sleep = 6,
        event_move = 7,
        event_stop = 8,
        event_die = 9,
    };

    // The ten states and nine events with their names and callbacks.
    void init();

    // "seetarget" for a unit, "notarget" for null; handled at once.
    void capture_target(Unit* target);
    void move();
    // Handled at the next update.
    void stop();
    void die();
    void update(float dt);

    // −1 before the machine has started.
    int current_state_id() const;
    bool isState(StateId id) const { return current_state_id() == id; }
    Unit* getTarget() const { return target_; }
    // Whether the description leads out of death on "stop"; a unit that cannot is never removed.
    bool leavesDeath() const;

    float getCockingDuration() const { return cockingDuration_; }
    void setCockingDuration(float seconds) { cockingDuration_ = seconds; }
    float getRelaxationDuration() const { return relaxationDuration_; }
    void setRelaxationDuration(float seconds) { relaxationDuration_ = seconds; }
    float getChargingDurationValue() const { return chargingDuration_; }
    void setChargingDurationValue(float seconds) { chargingDuration_ = seconds; }
    float getWaittargetDuration() const { return waittargetDuration_; }
    void setWaittargetDuration(float seconds) { waittargetDuration_ = seconds; }
    float getReadyfireDelay() const { return readyfireDelay_; }
    void setReadyfireDelay(float seconds) { readyfireDelay_ = seconds; }
    bool getHaveTarget() const { return haveTarget_; }
    void setHaveTarget(bool value) { haveTarget_ = value; }
    int getChargesLeft() const { return chargesLeft_; }
    int getChargeVolume() const { return chargeVolume_; }
    void setChargeVolume(int shots) {
        chargeVolume_ = shots;
        chargesLeft_ = shots;
    }
    float getDeathDuration() const { return deathDuration_; }
    void setDeathDuration(float seconds) { deathDuration_ = seconds; }
    float getEnterDuration() const { return enterDuration_; }
    void setEnterDuration(float seconds) { enterDuration_ = seconds; }
    float getTimer() const { return timer_; }

protected:
    void load_params(pugi::xml_node element) override;
    // Takes over another machine's state, timer and charges left.
    void inheritMachine(const MachineUnit& other);
    // Enters the current state again (or sleep before any start).
    void restart();
    // Drops the target without an event, for a unit that let go of its targets.
    void forgetTarget() { target_ = nullptr; }
    // Ends the current timed state on the next update.
    void resetTimer() { timer_ = 0; }

    virtual void on_shoot(unsigned index) {}
    virtual void on_sleep() {}
    virtual void on_cocking() {}
    virtual void on_relaxation() {}
    virtual void on_readyfire(float delay) {}
    virtual void on_charging() {}
    virtual void on_waittarget() {}
    virtual void on_waittarget_finish() {}
    virtual void on_move() {}
    virtual void on_stop() {}
    virtual void on_die() {}
    virtual void on_die_finish() {}
    virtual void on_enter() {}
    virtual void move_update(float dt) {}
    virtual void stop_update(float dt) {}
    virtual void die_update(float dt) {}
    virtual void enter_update(float dt) {}
    virtual void readyfire_update(float dt) {}
    virtual Unit* get_target() { return target_; }

private:
    void activateSleep();
    void activateCocking();
    void activateRelaxation();
    void activateReadyfire();
    void activateCharging();
    void activateWaittarget();
    void activateMove();
    void activateStop();
    void activateDeath();
    void activateEnter();
    void deactivateWaittarget();
    void deactivateDeath();
    void updateCocking(float dt);
    void updateRelaxation(float dt);
    void updateReadyfire(float dt);
    void updateCharging(float dt);
    void updateWaittarget(float dt);
    void updateMove(float dt);
    void updateStop(float dt);
    void updateDeath(float dt);
    void updateEnter(float dt);

    float cockingDuration_ = 0;
    float relaxationDuration_ = 0;
    float chargingDuration_ = 0;
    float waittargetDuration_ = 0;
    float readyfireDelay_ = 0;
    bool haveTarget_ = true;
    int chargesLeft_ = 0;
    int chargeVolume_ = 0;
    float deathDuration_ = 0;
    float enterDuration_ = 0;
    float timer_ = 0;
    Unit* target_ = nullptr;
};
