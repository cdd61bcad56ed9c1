'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService } = require('../test-support/helpers');

const PNG_BASE64 = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAcCBlCwAAAABJRU5ErkJggg==';
const PNG = `data:image/png;base64,${PNG_BASE64}`;
const PICTURE_ADDRESS = /^\/api\/users\/[0-9a-f-]{36}\/picture\?v=[A-Za-z0-9_-]{22}$/;

// The largest picture the app sends: 2 MiB before base64.
const bigPicture = (fill) => `data:image/jpeg;base64,${Buffer.alloc(2 * 1024 * 1024, fill).toString('base64')}`;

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
  // Picture addresses are relative to the service, like the app resolves them.
  const fetchPicture = (address, { token, headers = {} } = {}) => fetch(`${t.url}${address}`, {
    headers: { ...headers, ...(token ? { Authorization: `Bearer ${token}` } : {}) },
  });

  it('changes the bio and answers with the own record', async () => {
    for (const bio of ['Hello there', 'x'.repeat(500), '']) {
      const res = await patch(zoe, { bio });
      assert.equal(res.status, 200);
      assert.equal(res.body.user.bio, bio);
      assert.equal(res.body.user.email, zoe.email);
      assert.equal((await t.api('GET', '/auth/me', { token: zoe.token })).body.user.bio, bio);
    }
  });

  it('stores a picture given as an image data URL and names its address to friends', async () => {
    const res = await patch(zoe, { profilePicture: PNG });
    assert.equal(res.status, 200);
    const address = res.body.user.profilePicture;
    assert.match(address, PICTURE_ADDRESS);
    assert.ok(address.includes(zoe.id));
    const friends = (await t.api('GET', '/friends', { token: yan.token })).body.friends;
    assert.equal(friends[0].user.profilePicture, address);

    const picture = await fetchPicture(address, { token: yan.token });
    assert.equal(picture.status, 200);
    assert.equal(picture.headers.get('content-type'), 'image/png');
    assert.deepEqual(Buffer.from(await picture.arrayBuffer()), Buffer.from(PNG_BASE64, 'base64'));
  });

  it('serves a picture address with headers that let clients keep it', async () => {
    const address = (await patch(zoe, { profilePicture: PNG })).body.user.profilePicture;
    const digest = new URL(address, t.url).searchParams.get('v');
    const stale = address.replace(/v=.*/, 'v=an-older-version');
    const cases = [
      ['current version', address, { token: yan.token }, 200, `private, max-age=${365 * 24 * 3600}, immutable`],
      ['revalidation', address, { token: yan.token, headers: { 'If-None-Match': `"${digest}"` } }, 304, /immutable/],
      ['another version', stale, { token: yan.token }, 200, 'private, no-cache'],
      ['no token', address, {}, 401, null],
      ['a user without picture', `/api/users/${yan.id}/picture`, { token: zoe.token }, 404, null],
    ];
    for (const [name, url, options, status, cacheControl] of cases) {
      const res = await fetchPicture(url, options);
      assert.equal(res.status, status, name);
      if (cacheControl === null) continue;
      assert.equal(res.headers.get('etag'), `"${digest}"`, name);
      assert.equal(res.headers.get('x-content-type-options'), 'nosniff', name);
      if (cacheControl instanceof RegExp) assert.match(res.headers.get('cache-control'), cacheControl, name);
      else assert.equal(res.headers.get('cache-control'), cacheControl, name);
    }
  });

  it('gives a changed picture a new address', async () => {
    const first = (await patch(zoe, { profilePicture: PNG })).body.user.profilePicture;
    const gif = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';
    const second = (await patch(zoe, { profilePicture: gif })).body.user.profilePicture;
    assert.notEqual(second, first);
    const res = await fetchPicture(second, { token: yan.token });
    assert.equal(res.headers.get('content-type'), 'image/gif');
    assert.equal((await fetchPicture(first, { token: yan.token })).headers.get('cache-control'), 'private, no-cache');
  });

  it('refuses invalid values and leaves the profile unchanged', async () => {
    const kept = (await patch(zoe, { bio: 'kept', profilePicture: PNG })).body.user;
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
    assert.equal(user.profilePicture, kept.profilePicture);
  });

  it('accepts a picture of the largest size the app sends', async () => {
    const res = await patch(yan, { profilePicture: bigPicture(7) });
    assert.equal(res.status, 200);
    const picture = await fetchPicture(res.body.user.profilePicture, { token: zoe.token });
    assert.equal(picture.headers.get('content-type'), 'image/jpeg');
    assert.equal((await picture.arrayBuffer()).byteLength, 2 * 1024 * 1024);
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

describe('lists of users with large pictures', () => {
  let t;
  before(async () => { t = await startService(); });
  after(() => t.stop());

  it('stay small however large the pictures are', async () => {
    const ada = await t.register('ada');
    const bo = await t.register('bo');
    await t.befriend(ada, bo);
    for (const [who, fill] of [[ada, 1], [bo, 2]]) {
      const res = await t.api('PATCH', `/users/${who.id}`, { token: who.token, body: { profilePicture: bigPicture(fill) } });
      assert.equal(res.status, 200);
    }
    for (let i = 0; i < 200; i += 1) {
      t.store.insertTransfer({ senderId: ada.id, receiverId: bo.id, fileName: `f${i}.bin`, fileSize: i, fileType: '' });
    }
    for (let i = 0; i < 100; i += 1) t.store.insertMessage(i % 2 ? ada.id : bo.id, i % 2 ? bo.id : ada.id, `m${i}`);

    const cases = [
      ['/transfers?limit=200', (body) => body.transfers, 200],
      [`/chat/${bo.id}?limit=100`, (body) => body.messages, 100],
      ['/chat/conversations', (body) => body.conversations, 1],
      ['/friends', (body) => body.friends, 1],
    ];
    for (const [path, list, count] of cases) {
      const res = await t.api('GET', path, { token: ada.token });
      assert.equal(res.status, 200, path);
      assert.equal(list(res.body).length, count, path);
      assert.ok(res.bytes < 1024 * 1024, `${path}: ${res.bytes} bytes`);
    }
  });
});
