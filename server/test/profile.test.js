'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService } = require('../test-support/helpers');

const PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAcCBlCwAAAABJRU5ErkJggg==';

describe('profile updates', () => {
  let t;
  let zoe;
  let yan;
  before(async () => {
    t = await startService();
    zoe = await t.register('zoe');
    yan = await t.register('yan');
    await t.befriend(zoe, yan);
  });
  after(() => t.stop());

  const patch = (who, body, id = who.id) => t.api('PATCH', `/users/${id}`, { token: who.token, body });

  it('changes the bio and answers with the own record', async () => {
    for (const bio of ['Hello there', 'x'.repeat(500), '']) {
      const res = await patch(zoe, { bio });
      assert.equal(res.status, 200);
      assert.equal(res.body.user.bio, bio);
      assert.equal(res.body.user.email, zoe.email);
      assert.equal((await t.api('GET', '/auth/me', { token: zoe.token })).body.user.bio, bio);
    }
  });

  it('stores a picture given as an image data URL and shows it to friends', async () => {
    const res = await patch(zoe, { profilePicture: PNG });
    assert.equal(res.status, 200);
    assert.equal(res.body.user.profilePicture, PNG);
    const friends = (await t.api('GET', '/friends', { token: yan.token })).body.friends;
    assert.equal(friends[0].user.profilePicture, PNG);
  });

  it('refuses invalid values and leaves the profile unchanged', async () => {
    await patch(zoe, { bio: 'kept', profilePicture: PNG });
    const cases = [
      { bio: 'x'.repeat(501) },
      { bio: 12 },
      { bio: null },
      { profilePicture: 'https://example.test/me.png' },
      { profilePicture: 'data:text/html;base64,PGgxPmhpPC9oMT4=' },
      { profilePicture: 'data:image/png,not-base64' },
      { profilePicture: 'data:image/png;base64,@@@' },
      { profilePicture: `data:image/png;base64,${'A'.repeat(3 * 1024 * 1024)}` },
      { profilePicture: '' },
      { bio: 'fine', profilePicture: 'bad' },
    ];
    for (const body of cases) {
      const res = await patch(zoe, body);
      assert.equal(res.status, 400, JSON.stringify(body).slice(0, 80));
      assert.equal(typeof res.body.error, 'string');
    }
    const { user } = (await t.api('GET', '/auth/me', { token: zoe.token })).body;
    assert.equal(user.bio, 'kept');
    assert.equal(user.profilePicture, PNG);
  });

  it('accepts a picture of the largest size the app sends', async () => {
    const twoMiB = Buffer.alloc(2 * 1024 * 1024, 7).toString('base64');
    const res = await patch(yan, { profilePicture: `data:image/jpeg;base64,${twoMiB}` });
    assert.equal(res.status, 200);
    assert.equal(res.body.user.profilePicture.length, 'data:image/jpeg;base64,'.length + twoMiB.length);
  });

  it('ignores keys other than bio and profilePicture', async () => {
    const res = await patch(zoe, { role: 'owner', badges: ['owner'], username: 'hijack', email: 'x@example.test', bio: 'only this' });
    assert.equal(res.status, 200);
    const { user } = (await t.api('GET', '/auth/me', { token: zoe.token })).body;
    assert.deepEqual([user.role, user.badges, user.username, user.email, user.bio], ['user', [], zoe.username, zoe.email, 'only this']);
  });

  it('lets nobody change another user\'s profile', async () => {
    const res = await patch(yan, { bio: 'defaced' }, zoe.id);
    assert.equal(res.status, 403);
    const { user } = (await t.api('GET', '/auth/me', { token: zoe.token })).body;
    assert.notEqual(user.bio, 'defaced');
  });
});
