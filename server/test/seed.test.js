'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startService } = require('../test-support/helpers');
const { createService } = require('../src/app');
const { seedDemo } = require('../src/seed');

describe('demo seed', () => {
  let t;
  const session = {};
  before(async () => {
    t = await startService({ seed: 'demo' });
    for (const name of ['alice', 'bob', 'carol']) {
      const res = await t.api('POST', '/auth/login', { body: { email: `${name}@brisko.test`, password: `${name}-demo-pass` } });
      assert.equal(res.status, 200, name);
      session[name] = res.body;
    }
  });
  after(() => t.stop());

  const get = async (name, path) => (await t.api('GET', path, { token: session[name].token })).body;

  it('creates the demo accounts with their roles', () => {
    const { alice, bob, carol } = session;
    assert.deepEqual([alice.user.role, alice.user.badges], ['owner', ['dev_admin']]);
    assert.ok(alice.user.bio.length > 0);
    assert.equal(bob.user.role, 'user');
    assert.equal(carol.user.role, 'user');
  });

  it('makes alice and bob friends with a shared history, and carol a pending request', async () => {
    assert.deepEqual((await get('alice', '/friends')).friends.map((f) => f.user.username), ['bob']);
    const requests = await get('alice', '/friends/requests');
    assert.deepEqual(requests.incoming.map((r) => r.user.username), ['carol']);
    assert.ok((await get('bob', `/chat/${session.alice.user.id}`)).messages.length >= 2);
    const statuses = (await get('alice', '/transfers')).transfers.map((r) => r.status).sort();
    assert.deepEqual(statuses, ['completed', 'declined', 'failed', 'pending']);
  });

  it('adds nothing when run again', async () => {
    const count = (table) => t.store.db.prepare(`SELECT count(*) AS n FROM ${table}`).get().n;
    const tables = ['users', 'friendships', 'friend_requests', 'messages', 'transfers'];
    const before_ = tables.map(count);
    await seedDemo(t.store);
    assert.deepEqual(tables.map(count), before_);
  });

  it('is refused on a host other than loopback', async () => {
    await assert.rejects(createService({ host: '0.0.0.0', port: 0, seed: 'demo' }), /loopback/);
  });

  it('keeps a database it seeded off the network later', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brisko-seed-'));
    const db = path.join(dir, 'service.db');
    try {
      const seeded = await createService({ db, seed: 'demo', passwordCost: 1024 });
      await seeded.close();
      await assert.rejects(createService({ db, host: '0.0.0.0', port: 0 }), /demo accounts.*loopback/);
      // On loopback it still opens, seed or not.
      const again = await createService({ db });
      await again.close();
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
