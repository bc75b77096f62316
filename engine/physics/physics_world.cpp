/*
 * Keeps a Bullet world in step with scene objects and turns overlaps with triggers into enter and
 * exit callbacks. A collider either joins the compound shape of a body on its own object or stands
 * alone as a separate collision object. Each step takes in late components, copies changed poses
 * into Bullet, applies drag, simulates, then writes the poses of active non-kinematic bodies back.
 * The contact pass compares the touching pairs with a key-sorted list from the previous pass.
 * Shapes are owned by collider state and only pointed to by Bullet, so objects leave the world
 * before their state is freed.
 */
#include "engine/physics/physics_world.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// The collision group is the single bit of the layer: layer 0 gives 1, layer 3 gives 8. A layer
// outside 0..31 gives 0, which passes no filter mask, so such an object forms no pairs.
int group_of(int layer) { return static_cast<int>(layer_bit(layer)); }

}  // namespace

// After the layer test, the more mobile object of the two decides. A dynamic body pairs with
// whatever its layers allow. A kinematic object pairs with a static or kinematic one only if one
// of them is a trigger, so a mover meets a static trigger but gets no pair with a wall. Two static
// objects get none, even if both are triggers.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const int bits_a = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex();
    const int bits_b = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex();
    const int mobility = std::max(bits_a & mobility_mask, bits_b & mobility_mask);
    if (mobility == mobility_dynamic) return true;
    // Static level geometry never needs pairs among itself or with movers: movers use sweeps.
    return ((bits_a | bits_b) & trigger_bit) && mobility == mobility_kinematic;
}

// The pair filter is handed over by address, so it has to stay alive as long as the world uses it.
PhysicsWorld::PhysicsWorld(Physics& facade) : facade_(facade) {
    world_.setGravity(btVector3(0, btScalar(-9.81), 0));
    // Static colliders are moved only by the synchronisation, which updates their bounds itself.
    world_.setForceUpdateAllAabbs(false);
    world_.getPairCache()->setOverlapFilterCallback(&pair_filter_);
}

// No exit callbacks are sent, since the contact list is emptied first. Each collision object is
// taken out of Bullet before the state that owns it is reset, because Bullet holds plain pointers
// to it.
PhysicsWorld::~PhysicsWorld() {
    // Components can outlive the subsystem when a world is torn down: leave them inert.
    contacts_.clear();
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->state_;
        if (s.in_world) world_.removeRigidBody(s.body.get());
        for (Collider* m : s.members) {
            m->state_.reset();
            m->physics_ = nullptr;
        }
        b->state_.reset();
        b->physics_ = nullptr;
    }
    for (const Standalone& e : standalone_) {
        take_out(*e.collider->state_->object);
        e.collider->state_.reset();
        e.collider->physics_ = nullptr;
    }
}

// Without rotation the stamp keeps its default one, so turning an object does not count as
// movement for a collider that ignores rotation.
PoseStamp PhysicsWorld::read_pose(const SceneObject& object, bool with_rotation) {
    // Reading through the cached world pose also makes it fresh, so the next change to the
    // transform or an ancestor counts again.
    const Transform& t = object.transform();
    PoseStamp p;
    p.layer = object.layer();
    p.position = t.position();
    if (with_rotation) p.rotation = t.rotation();
    p.scale = t.lossy_scale();
    p.changes = t.change_count();
    return p;
}

// Bodies not yet registered are skipped, so a collider added before its body stands alone until
// add_body re-homes it. With several registered bodies on one object, the first wins.
Rigidbody* PhysicsWorld::body_on(const SceneObject& object) {
    for (Rigidbody* b : object.get_all<Rigidbody>())
        if (b->physics_) return b;
    return nullptr;
}

// The offset is turned by the object's rotation but not scaled here, since build_shape was already
// given the scale. With position (5, 0, 0), a quarter turn about z and offset (0, 1, 0), the
// shape's centre lands at (4, 0, 0).
btTransform PhysicsWorld::collider_transform(const Collider& c, const PoseStamp& pose) {
    const btQuaternion q = to_bt(pose.rotation);
    return btTransform(q, to_bt(pose.position) + quatRotate(q, c.state_->built.offset));
}

// For a body, the child index of the compound shape is also the index into members, because
// rebuild_compound adds the children in that order. An index out of range, such as -1, falls back
// to the first member; a body without members gives null.
Collider* PhysicsWorld::collider_of(const btCollisionObject* object, int child) {
    if (object->getUserIndex2() == owner_collider)
        return static_cast<Collider*>(object->getUserPointer());
    const auto* body = static_cast<const BodyState*>(object->getUserPointer());
    if (body->members.empty()) return nullptr;
    const auto index = static_cast<std::size_t>(child);
    return child >= 0 && index < body->members.size() ? body->members[index] : body->members[0];
}

std::size_t PhysicsWorld::collider_count() const {
    std::size_t n = standalone_.size();
    for (const Rigidbody* b : bodies_) n += b->state_->members.size();
    return n;
}

// The shape is built to one side and moved in only on success, so a failed build leaves the former
// shape as it was.
bool PhysicsWorld::build(Collider& c, Vec3 scale) {
    PhysicsShape fresh;
    if (!c.build_shape(fresh, scale) || !fresh.shape) return false;
    c.state_->built = std::move(fresh);
    c.state_->has_shape = true;
    return true;
}

// The pose is read before the build because the shape needs its scale, and stored before attach,
// which places the collision object from it. When the build fails the state is dropped and
// physics_ stays null, so a later call can try again.
void PhysicsWorld::add_collider(Collider& c) {
    if (c.physics_) return;
    if (!c.state_) c.state_ = std::make_unique<ColliderState>();
    c.state_->owner = &c.object();
    c.state_->rotates = c.follows_rotation();
    const PoseStamp pose = read_pose(c.object(), c.state_->rotates);
    if (!build(c, pose.scale)) {
        log::warn(log::str("physics: collider on '", c.object().name(),
                           "' has no valid shape and stays out of the physics world"));
        c.state_.reset();
        return;
    }
    c.physics_ = &facade_;
    c.state_->pose = pose;
    attach(c);
}

// The collider is fully out of the world before exits are sent, so a callback finds it already
// unregistered. Contacts can still be matched after the state is gone because their keys come from
// the collider's slot index.
void PhysicsWorld::remove_collider(Collider& c, bool deliver) {
    if (!c.physics_) return;
    detach(c);
    c.physics_ = nullptr;
    c.state_.reset();
    end_contacts_of(c, deliver);
}

// Detaching comes first because the collision object or compound points at the old shape, which a
// successful build frees. The last known scale is used again; a pose change is left to the next
// synchronisation.
void PhysicsWorld::rebuild_collider(Collider& c) {
    if (!c.physics_) return;
    detach(c);
    if (!build(c, c.state_->pose.scale)) {
        log::warn(log::str("physics: collider on '", c.object().name(),
                           "' lost its shape and leaves the physics world"));
        c.physics_ = nullptr;
        c.state_.reset();
        end_contacts_of(c, true);
        return;
    }
    attach(c);
}

// Being a trigger decides both the collision flags and whether the collider may join a body, so
// the collider goes through a full removal and a new start. Current contacts get their exits, and
// touching pairs enter again at a later contact pass.
void PhysicsWorld::retrigger_collider(Collider& c) {
    remove_collider(c, true);
    add_collider(c);
}

// Triggers stand alone even on an object with a body: a compound has one set of collision flags
// for all its children, so a trigger inside it could not be told apart from the solid parts.
void PhysicsWorld::attach(Collider& c) {
    Rigidbody* body = body_on(c.object());
    if (body && c.can_join_body() && !c.is_trigger()) {
        BodyState& s = *body->state_;
        c.state_->body = &s;
        s.members.push_back(&c);
        rebuild_compound(s);
    } else {
        attach_standalone(c, body);
    }
}

// Does nothing when the collider has neither a body nor an object of its own, which is the state
// remove_body leaves former members in before it re-homes them.
void PhysicsWorld::detach(Collider& c) {
    ColliderState& s = *c.state_;
    if (BodyState* body = s.body) {
        auto& m = body->members;
        m.erase(std::remove(m.begin(), m.end(), &c), m.end());
        s.body = nullptr;
        rebuild_compound(*body);
    } else if (s.object) {
        detach_standalone(c);
    }
}

// Movers, and triggers on an object with a body, become kinematic. For the trigger this matters in
// the pair filter: as a static object it would get no pairs with static colliders that its body
// carries it into.
void PhysicsWorld::attach_standalone(Collider& c, Rigidbody* body_on_object) {
    ColliderState& s = *c.state_;
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.built.shape.get());
    int bits = mobility_static;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.is_mover() || (c.is_trigger() && body_on_object)) {
        bits = mobility_kinematic;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (c.is_trigger()) {
        bits |= trigger_bit;
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    o.setCollisionFlags(flags);
    o.setUserIndex(bits);
    o.setUserIndex2(owner_collider);
    o.setUserPointer(&c);
    o.setWorldTransform(collider_transform(c, s.pose));
    // Resting static objects are skipped by the per-step bounds update; movers never rest.
    o.forceActivationState((bits & mobility_mask) == mobility_static ? ISLAND_SLEEPING
                                                                     : DISABLE_DEACTIVATION);
    put_in(o, group_of(s.pose.layer));
    // The index lets detach_standalone and sync_standalone reach the list entry directly. The
    // entry carries its own copy of the pose, so sync_moved can test for changes without going
    // through the collider's state.
    s.standalone_index = static_cast<int>(standalone_.size());
    standalone_.push_back({&c, s.owner, s.rotates, s.pose});
}

void PhysicsWorld::put_in(btCollisionObject& o, int group) {
    // The user index holds mobility and trigger bit together, so equality with mobility_static
    // means static and not a trigger. Static triggers do go into the world's list.
    if (o.getUserIndex() != mobility_static) {
        world_.addCollisionObject(&o, group, -1);
        return;
    }
    // Plain static geometry lives in the broadphase alone: the step walks the world's list of
    // objects several times (activation, islands, bounds), and a resting collider needs none of
    // it; queries and the pairs of things that move find it through the broadphase. The bounds
    // are those the world would give it.
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    o.setBroadphaseHandle(broadphase_.createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, group, -1,
                                                  &dispatcher_));
}

// Undoes either way put_in may have added the object. A world array index of 0 or more means it is
// in the world's list; Bullet keeps -1 for objects that were only given a broadphase proxy.
void PhysicsWorld::take_out(btCollisionObject& o) {
    if (o.getWorldArrayIndex() >= 0) {
        world_.removeCollisionObject(&o);
        return;
    }
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        // Pairs own collision algorithms and their contact manifolds, which point at this object,
        // so they are released before the proxy goes.
        broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher_);
        broadphase_.destroyProxy(proxy, &dispatcher_);
        o.setBroadphaseHandle(nullptr);
    }
}

// Removes the entry by moving the last one into its place, so the order of the list is not kept.
// With entries A, B, C, removing A puts C at index 0 and C's stored index is corrected to 0. If
// the collider is itself the last entry, it is copied onto itself and dropped, and the final line
// then marks its index unused.
void PhysicsWorld::detach_standalone(Collider& c) {
    ColliderState& s = *c.state_;
    take_out(*s.object);
    s.object.reset();
    const auto i = static_cast<std::size_t>(s.standalone_index);
    standalone_[i] = standalone_.back();
    standalone_[i].collider->state_->standalone_index = s.standalone_index;
    standalone_.pop_back();
    s.standalone_index = -1;
}

// Makes each registered collider choose again between joining a body and standing alone. Call it
// after the object's set of registered bodies has changed, since attach looks the body up anew.
void PhysicsWorld::reattach_object(SceneObject& object) {
    for (Collider* c : object.get_all<Collider>()) {
        if (!c->physics_) continue;
        detach(*c);
        attach(*c);
    }
}

// Registers the body, then moves the object's colliders over to it. A mass that is not finite,
// zero or negative is replaced by 1 kg in the component itself, because the simulation divides by
// it.
void PhysicsWorld::add_body(Rigidbody& b) {
    if (b.physics_) return;
    if (!std::isfinite(b.mass_) || b.mass_ <= 0) {
        log::warn(log::str("physics: body on '", b.object().name(), "' has mass ", b.mass_,
                           " kg; it uses 1 kg"));
        b.mass_ = 1;
    }
    auto s = std::make_unique<BodyState>();
    s->owner = &b;
    s->pose = read_pose(b.object(), true);
    s->motion.target = btTransform(to_bt(s->pose.rotation), to_bt(s->pose.position));
    // Bullet keeps the addresses of the motion state and the compound. Both live in the
    // heap-allocated BodyState, so handing the unique_ptr to the component later does not move
    // them.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, &s->motion, &s->compound);
    s->body = std::make_unique<btRigidBody>(info);
    s->body->setUserPointer(s.get());
    s->body->setUserIndex2(owner_body);
    s->index = static_cast<int>(bodies_.size());
    b.state_ = std::move(s);
    // Must be set before reattach_object, since body_on passes over bodies whose physics_ is null.
    b.physics_ = &facade_;
    bodies_.push_back(&b);
    reattach_object(b.object());
    BodyState& state = *b.state_;
    // Needed for a body none of whose object's colliders joined it: nothing has put it into the
    // world yet. If some did join, this only repeats the work.
    rebuild_compound(state);
    if (!b.kinematic_) {
        state.body->setLinearVelocity(to_bt(b.velocity_));
        state.body->setAngularVelocity(to_bt(b.angular_velocity_));
    }
}

// The velocities are saved into the component first, so a body that is added again and is not
// kinematic carries on with them.
void PhysicsWorld::remove_body(Rigidbody& b, bool object_alive) {
    if (!b.physics_) return;
    BodyState& s = *b.state_;
    b.velocity_ = to_vec(s.body->getLinearVelocity());
    b.angular_velocity_ = to_vec(s.body->getAngularVelocity());
    if (s.in_world) world_.removeRigidBody(s.body.get());
    // The member list is moved out because the state that holds it is about to be reset, and the
    // colliders still need new homes afterwards. Their body pointers are cleared so that none
    // refers to the freed state.
    const std::vector<Collider*> members = std::move(s.members);
    for (Collider* m : members) m->state_->body = nullptr;
    const auto i = static_cast<std::size_t>(s.index);
    bodies_[i] = bodies_.back();
    bodies_[i]->state_->index = s.index;
    bodies_.pop_back();
    b.state_.reset();
    b.physics_ = nullptr;
    // Its colliders stand alone now (static, or triggers that no longer ride a body). While its
    // object is being taken apart only the former members are re-homed.
    if (object_alive) {
        reattach_object(b.object());
    } else {
        for (Collider* m : members) attach_standalone(*m, nullptr);
    }
}

void PhysicsWorld::rebuild_body(BodyState& s) { rebuild_compound(s); }

// Bullet works out a body's bounds and filter data when it is added, so the body is taken out, its
// shape list emptied and refilled, and the body added again. Children are placed by offset alone,
// without a rotation of their own. The order of members becomes the order of child indices that
// collider_of relies on.
void PhysicsWorld::rebuild_compound(BodyState& s) {
    if (s.in_world) {
        world_.removeRigidBody(s.body.get());
        s.in_world = false;
    }
    while (s.compound.getNumChildShapes() > 0)
        s.compound.removeChildShapeByIndex(s.compound.getNumChildShapes() - 1);
    for (Collider* m : s.members) {
        const PhysicsShape& shape = m->state_->built;
        s.compound.addChildShape(btTransform(btQuaternion::getIdentity(), shape.offset),
                                 shape.shape.get());
    }
    // Has to follow the filling of the compound, as the inertia is computed from its children, and
    // precede addRigidBody, which reads the flags set here.
    write_body_settings(s);
    // A body without colliders is simulated but touches nothing and is never hit.
    const int group = s.members.empty() ? 0 : group_of(s.pose.layer);
    world_.addRigidBody(s.body.get(), group, s.members.empty() ? 0 : -1);
    s.in_world = true;
}

// Copies the component's settings into Bullet and wakes the body. Mass comes before gravity
// because setGravity turns the acceleration into a force using the current mass.
void PhysicsWorld::write_body_settings(BodyState& s) {
    const Rigidbody& r = *s.owner;
    btRigidBody& body = *s.body;
    const bool was_kinematic = body.isKinematicObject();
    if (r.kinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // Without child shapes the inertia stays zero, which Bullet takes as infinite resistance
        // to turning, so torques do not spin such a body.
        if (s.compound.getNumChildShapes() > 0) s.compound.calculateLocalInertia(r.mass_, inertia);
        body.setMassProps(r.mass_, inertia);
    }
    // setMassProps marks a zero mass as static; a kinematic body is not.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (r.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setUserIndex(r.kinematic_ ? mobility_kinematic : mobility_dynamic);
    body.updateInertiaTensor();

    int body_flags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    // Without this flag addRigidBody would give the body the world's gravity again and undo the
    // zero set below.
    if (!r.use_gravity_) body_flags |= BT_DISABLE_WORLD_GRAVITY;
    body.setFlags(body_flags);
    body.setGravity(r.use_gravity_ ? world_.getGravity() : btVector3(0, 0, 0));
    const btScalar turn = r.freeze_rotation_ ? 0 : 1;
    body.setAngularFactor(turn);
    if (r.freeze_rotation_) body.setAngularVelocity(btVector3(0, 0, 0));
    body.setDamping(0, 0);  // drag is ours, applied per step

    if (r.kinematic_) {
        body.forceActivationState(DISABLE_DEACTIVATION);
        // The motion target starts at the current pose, so a body that has just become kinematic
        // does not jump to an older target.
        s.motion.target = body.getWorldTransform();
    } else {
        if (was_kinematic) {
            // Leaving kinematic control starts from rest, not from the last motion.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
}

// Returns whether the pose really changed. The change counter can go up although the values come
// out equal; then only the counters are brought up to date, so the next pass skips this collider.
bool PhysicsWorld::sync_standalone(Collider& c) {
    ColliderState& s = *c.state_;
    const PoseStamp now = read_pose(*s.owner, s.rotates);
    ++stats_.poses_read;
    Standalone& entry = standalone_[static_cast<std::size_t>(s.standalone_index)];
    if (now.same(s.pose)) {
        s.pose.changes = entry.pose.changes = now.changes;
        return false;
    }
    btCollisionObject& o = *s.object;
    if (now.scale != s.pose.scale) {
        // A new scale means a new shape, so the object leaves the broadphase while its shape
        // pointer is replaced and goes back in with fresh bounds. If no shape can be built for the
        // new scale, the old one is kept. The new pose is recorded either way, so the build is not
        // tried again until the transform changes.
        take_out(o);
        PhysicsShape fresh;
        if (c.build_shape(fresh, now.scale) && fresh.shape) {
            s.built = std::move(fresh);
            o.setCollisionShape(s.built.shape.get());
        }
        s.pose = entry.pose = now;
        o.setWorldTransform(collider_transform(c, now));
        put_in(o, group_of(now.layer));
        return true;
    }
    if (now.layer != s.pose.layer) o.getBroadphaseHandle()->m_collisionFilterGroup = group_of(now.layer);
    s.pose = entry.pose = now;
    o.setWorldTransform(collider_transform(c, now));
    // Static objects are left out of the per-step bounds update, so without this call queries
    // would look for the collider at its old place.
    world_.updateSingleAabb(&o);
    return true;
}

// Brings a body to a pose set from outside the simulation. Changes of scale and layer are handled
// first; if position and rotation are unchanged, the body is neither moved nor woken for it.
void PhysicsWorld::sync_body(BodyState& s) {
    const PoseStamp now = read_pose(s.owner->object(), true);
    ++stats_.poses_read;
    if (now.same(s.pose)) {
        s.pose.changes = now.changes;
        return;
    }
    const PoseStamp before = s.pose;
    s.pose = now;
    if (now.scale != before.scale) {
        for (Collider* m : s.members) build(*m, now.scale);
        rebuild_compound(s);
    } else if (now.layer != before.layer && !s.members.empty()) {
        s.body->getBroadphaseHandle()->m_collisionFilterGroup = group_of(now.layer);
    }
    if (now.position == before.position && now.rotation == before.rotation) return;
    const btTransform t(to_bt(now.rotation), to_bt(now.position));
    s.motion.target = t;
    s.body->setWorldTransform(t);
    if (!s.owner->kinematic_) {
        // A dynamic body is teleported: its interpolation pose moves along and it is woken in case
        // it slept. A kinematic body keeps its old interpolation pose, because Bullet derives its
        // velocity for the step from the distance between the two.
        s.body->setInterpolationWorldTransform(t);
        s.body->activate(true);
    }
    world_.updateSingleAabb(s.body.get());
}

// Works in two stages: one counter for the whole world tells whether anything moved, then each
// object's own counter picks out those to read again. Without a host there is no world counter, so
// each call goes through the whole list.
void PhysicsWorld::sync_moved() {
    // Between two changes anywhere in the world, every query and step after the first finds
    // nothing to do without looking at a single collider.
    const uint64_t changes = host_ ? host_->pose_changes() : 0;
    if (host_ && synced_once_ && changes == synced_changes_) return;
    ++stats_.sync_passes;
    // Indexes, not iterators: a rebuilt shape never changes the list, but stay safe if it did.
    for (std::size_t i = 0; i < standalone_.size(); ++i) {
        const Standalone& e = standalone_[i];
        if (e.object->transform().change_count() != e.pose.changes) sync_standalone(*e.collider);
    }
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->state_;
        if (b->object().transform().change_count() != s.pose.changes) sync_body(s);
    }
    synced_changes_ = changes;
    synced_once_ = true;
}

// Runs its scan once, at the first call with a host. Colliders are taken in before bodies, so they
// stand alone at first; add_body then moves those on its own object into the compound.
void PhysicsWorld::register_stragglers() {
    if (scanned_scene_ || !host_) return;
    scanned_scene_ = true;
    // Components enabled before the subsystem was added never found it; take them in now.
    for (Collider* c : host_->scene().find_components<Collider>())
        if (!c->physics_ && c->is_active_and_enabled()) add_collider(*c);
    for (Rigidbody* b : host_->scene().find_components<Rigidbody>())
        if (!b->physics_ && b->is_active_and_enabled()) add_body(*b);
}

// Drag removes the fraction drag * h of the velocity per step. With drag 2 and a step of 0.02 s
// the velocity is multiplied by 0.96. With drag 60 the factor would be -0.2, so it is held at 0:
// the body stops instead of reversing.
void PhysicsWorld::apply_drag(double seconds) {
    const auto h = static_cast<btScalar>(seconds);
    for (Rigidbody* b : bodies_) {
        Rigidbody& r = *b;
        btRigidBody& body = *r.state_->body;
        if (r.kinematic_ || !body.isActive()) continue;
        if (r.drag_ > 0)
            body.setLinearVelocity(body.getLinearVelocity() * std::max<btScalar>(0, 1 - r.drag_ * h));
        if (r.angular_drag_ > 0)
            body.setAngularVelocity(body.getAngularVelocity() *
                                    std::max<btScalar>(0, 1 - r.angular_drag_ * h));
        if (r.pending_angular_acceleration_ != Vec3(0, 0, 0)) {
            // Multiplying by the angular factor keeps a body with frozen rotation from being spun
            // by a pending acceleration. The request is then cleared so that it acts for one step
            // only.
            body.setAngularVelocity(body.getAngularVelocity() +
                                    to_bt(r.pending_angular_acceleration_) * h * body.getAngularFactor());
            r.pending_angular_acceleration_ = Vec3(0, 0, 0);
        }
    }
}

// Kinematic bodies are left out because their objects drive them, and sleeping ones because they
// have not moved. The rotation is normalised so that rounding in the solver does not build up in
// the transform.
void PhysicsWorld::write_back_bodies() {
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->state_;
        if (b->kinematic_ || !s.in_world || !s.body->isActive()) continue;
        const btTransform& t = s.body->getWorldTransform();
        b->object().transform().set_pose(to_vec(t.getOrigin()),
                                         glm::normalize(to_quat(t.getRotation())));
        // Read back what the object now reports, so the next synchronisation sees no change.
        s.pose = read_pose(b->object(), true);
    }
}

// The order matters: drag and simulation have to start from the objects' current poses, and the
// results are written back last, or the synchronisation would overwrite them with the old poses.
void PhysicsWorld::step(double seconds) {
    register_stragglers();
    sync_moved();
    apply_drag(seconds);
    // Bullet re-balances the tree of resting colliders a little on every step, which reshuffles
    // the broadphase's order while nothing moves: all-hits ray casts sort their hits, but overlap
    // queries report in that order.
    broadphase_.m_fixedleft = 0;
    const auto h = static_cast<btScalar>(seconds);
    if (h > SIMD_EPSILON) {
        // Zero substeps makes Bullet advance by exactly h in a single step, with no fixed-step
        // accumulator or interpolation of its own.
        world_.stepSimulation(h, 0);
    } else {
        // Near-frozen time still needs fresh contacts for triggers.
        world_.performDiscreteCollisionDetection();
    }
    write_back_bodies();
}

namespace {

/// The scene object a collision object stands for: a standalone collider's object, or a
/// body's.
const SceneObject* object_of(const btCollisionObject& o) {
    if (o.getUserIndex2() == owner_collider) {
        const auto* c = static_cast<const Collider*>(o.getUserPointer());
        return c ? &c->object() : nullptr;
    }
    const auto* body = static_cast<const BodyState*>(o.getUserPointer());
    return body && body->owner ? &body->owner->object() : nullptr;
}

// Collects the nearest solid hit of a mover's sweep. Start and end must differ, as the direction
// is normalised; sweep_solid sees to that.
struct SolidSweep final : btCollisionWorld::ClosestConvexResultCallback {
    SolidSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self, const SceneObject* own)
        : ClosestConvexResultCallback(from, to), self_(self), own_(own), dir_((to - from).normalized()) {}

    // Replaces Bullet's group and mask test, so layers do not limit what blocks a move. Skipped
    // are the mover itself, triggers, objects with group 0 such as bodies without colliders, and,
    // if an owner is given, whatever belongs to the owner or its descendants.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_ || (o->getUserIndex() & trigger_bit) || proxy->m_collisionFilterGroup == 0) return false;
        return !own_ || !owned(*o);
    }

    // Returning the present closest fraction unchanged rejects a hit while farther or nearer ones
    // can still be found. For a move along (1, 0, 0), a floor with normal (0, 1, 0) gives a dot
    // product of 0 and is ignored; a wall with normal (-1, 0, 0) gives -1 and counts.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        const btVector3 n = normal_in_world
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching a surface while moving away from it or along it must not stop the move.
        if (n.dot(dir_) > btScalar(-1e-3)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_hitCollisionObject = r.m_hitCollisionObject;
        m_hitNormalWorld = n;
        m_hitPointWorld = r.m_hitPointLocal;
        return r.m_hitFraction;
    }

private:
    /// Part of the mover's own figure (its hit zones ride along with it and would block every
    /// step it takes).
    bool owned(const btCollisionObject& o) const {
        const SceneObject* of = object_of(o);
        return of && (of == own_ || of->is_descendant_of(*own_));
    }

    const btCollisionObject* self_;
    const SceneObject* own_;
    btVector3 dir_;
};

}  // namespace

// Moves shorter than a micrometre, in metres, report no hit. On false, hit is left untouched; on
// true, its fraction is the share of the move completed: 0.25 on a 4 m move means contact after 1
// m.
bool PhysicsWorld::sweep_solid(const btConvexShape& shape, const btVector3& from, const btVector3& to,
                               const btCollisionObject* self, SweepHit& hit, const SceneObject* own) {
    if ((to - from).length2() < btScalar(1e-12)) return false;
    SolidSweep cb(from, to, self, own);
    const btTransform a(btQuaternion::getIdentity(), from);
    const btTransform b(btQuaternion::getIdentity(), to);
    world_.convexSweepTest(&shape, a, b, cb);
    if (!cb.hasHit()) return false;
    hit.fraction = cb.m_closestHitFraction;
    hit.normal = cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : btVector3(0, 1, 0);
    hit.point = cb.m_hitPointWorld;
    return true;
}

namespace {

// Gives a pair the same key in either order, with the smaller slot in the upper 32 bits: slots 7
// and 3 give (3 << 32) | 7. Each slot index has to fit in 32 bits.
uint64_t pair_key(const Collider& a, const Collider& b) {
    const uint64_t x = a.slot_index();
    const uint64_t y = b.slot_index();
    return x < y ? (x << 32) | y : (y << 32) | x;
}

// The trigger goes first, so it is the first to be told of an enter or exit. If both are triggers,
// a keeps the first place.
Contact make_contact(Collider& a, Collider& b) {
    Contact c;
    c.key = pair_key(a, b);
    const bool a_first = a.is_trigger();
    c.first = a_first ? &a : &b;
    c.second = a_first ? &b : &a;
    return c;
}

bool key_less(const Contact& a, const Contact& b) { return a.key < b.key; }

}  // namespace

// Gathers the touching pairs from Bullet's manifolds, sorts them by key and merges them with the
// previous list. With old keys 2 and 5 and new keys 5 and 9, 2 exits, 5 stays and 9 enters.
void PhysicsWorld::update_contacts() {
    std::vector<Contact> now;
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!((a->getUserIndex() | b->getUserIndex()) & trigger_bit)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet also keeps points for shapes that are merely close; a positive distance means
            // a gap, so it is no contact.
            if (p.getDistance() > 0) continue;
            Collider* ca = collider_of(a, p.m_index0);
            Collider* cb = collider_of(b, p.m_index1);
            if (!ca || !cb || (!ca->is_trigger() && !cb->is_trigger())) continue;
            if (&ca->object() == &cb->object()) continue;  // an object does not meet itself
            now.push_back(make_contact(*ca, *cb));
        }
    }
    // One pair can yield several contact points, and a body several pairs per manifold, so equal
    // keys are folded into one. The merge below also needs both lists in ascending order.
    std::sort(now.begin(), now.end(), key_less);
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Contact& x, const Contact& y) { return x.key == y.key; }),
              now.end());

    std::vector<Contact> merged;
    std::vector<Contact> exits;
    std::vector<uint64_t> enters;
    merged.reserve(now.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < contacts_.size() || j < now.size()) {
        if (j == now.size() || (i < contacts_.size() && contacts_[i].key < now[j].key)) {
            exits.push_back(contacts_[i++]);
        } else if (i == contacts_.size() || now[j].key < contacts_[i].key) {
            enters.push_back(now[j].key);
            merged.push_back(now[j++]);
        } else {
            // The old entry is kept rather than the new one because it remembers which sides have
            // been told.
            merged.push_back(contacts_[i++]);
            ++j;
        }
    }
    // The list is replaced before the first callback, so code called from one works on the current
    // contacts. The exits and enters are local and stay unaffected by what it does.
    contacts_ = std::move(merged);

    for (const Contact& e : exits) {
        if (e.told_first) deliver(false, e.first, e.second);
        if (e.told_second) deliver(false, e.second, e.first);
    }
    // A callback may end contacts (it deactivates or destroys something): look each one up again
    // before every delivery, and mark a side as told before calling it.
    for (uint64_t key : enters) {
        Contact* c = find_contact(key);
        if (!c) continue;
        c->told_first = true;
        // The handles are copied because a callback may change contacts_ and leave c pointing at
        // an erased or shifted entry.
        const Handle<Collider> first = c->first;
        const Handle<Collider> second = c->second;
        deliver(true, first, second);
        c = find_contact(key);
        if (!c) continue;
        // If the first callback ended the contact, this point is not reached: the first side has
        // had its exit, and the second hears neither enter nor exit.
        c->told_second = true;
        deliver(true, second, first);
    }
}

// Binary search, which depends on contacts_ being sorted by key. The merge produces that order and
// the removal in end_contacts_of preserves it.
Contact* PhysicsWorld::find_contact(uint64_t key) {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return it != contacts_.end() && it->key == key ? &*it : nullptr;
}

// Finds the collider's contacts by comparing its slot with both halves of each key. They are
// copied out and erased before any exit is delivered, so a callback that ends contacts again
// cannot send the same exit twice.
void PhysicsWorld::end_contacts_of(const Collider& c, bool deliver_exits) {
    const uint64_t slot = c.slot_index();
    std::vector<Contact> ended;
    auto involves = [slot](const Contact& k) {
        return (k.key >> 32) == slot || (k.key & 0xFFFFFFFFu) == slot;
    };
    for (const Contact& k : contacts_)
        if (involves(k)) ended.push_back(k);
    if (ended.empty()) return;
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), involves), contacts_.end());
    if (!deliver_exits) return;
    for (const Contact& e : ended) {
        if (e.told_first) deliver(false, e.first, e.second);
        if (e.told_second) deliver(false, e.second, e.first);
    }
}

// Both handles must still resolve: if either collider is gone, the call is dropped, even for the
// side that remains.
void PhysicsWorld::deliver(bool enter, const Handle<Collider>& to, const Handle<Collider>& other) {
    Collider* target = to.get();
    Collider* with = other.get();
    if (!target || !with) return;
    SceneObject& object = target->object();
    // A side that is going away (inactive or queued for destruction) hears nothing.
    if (object.is_destroyed() || !object.active_in_hierarchy()) return;
    object.send_trigger(enter, *with);
}

}  // namespace engine::detail
