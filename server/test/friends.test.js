'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService } = require('../test-support/helpers');

describe('friend requests and friendships', () => {
  let t;
  before(async () => { t = await startService(); });
  after(() => t.stop());

  const requests = async (user) => (await t.api('GET', '/friends/requests', { token: user.token })).body;
  const friends = async (user) => (await t.api('GET', '/friends', { token: user.token })).body.friends;

  it('lists a sent request as outgoing for the sender and incoming for the addressee', async () => {
    const amy = await t.register('amy');
    const ben = await t.register('ben');
    const sent = await t.api('POST', '/friends/request', { token: amy.token, body: { username: ben.username.toUpperCase() } });
    assert.equal(sent.status, 201);
    assert.equal(sent.body.request.user.id, ben.id);

    const amyLists = await requests(amy);
    const benLists = await requests(ben);
    assert.deepEqual(amyLists.incoming, []);
    assert.deepEqual(amyLists.outgoing.map((r) => [r.id, r.user.id]), [[sent.body.request.id, ben.id]]);
    assert.deepEqual(benLists.outgoing, []);
    assert.deepEqual(benLists.incoming.map((r) => [r.id, r.user.id]), [[sent.body.request.id, amy.id]]);
    assert.equal(benLists.incoming[0].user.email, undefined, 'other people\'s e-mail stays private');
  });

  it('refuses requests that cannot lead to a new friendship', async () => {
    const cat = await t.register('cat');
    const dan = await t.register('dan');
    const eve = await t.register('eve');
    await t.befriend(cat, eve);
    await t.api('POST', '/friends/request', { token: cat.token, body: { username: dan.username } });
    const cases = [
      [cat, { username: 'nobody-here' }, 404],
      [cat, { username: cat.username }, 400],
      [cat, {}, 400],
      [cat, { username: 42 }, 400],
      [cat, { username: dan.username }, 409], // already pending
      [dan, { username: cat.username }, 409], // pending the other way
      [eve, { username: cat.username }, 409], // already friends
    ];
    for (const [from, body, status] of cases) {
      const res = await t.api('POST', '/friends/request', { token: from.token, body });
      assert.equal(res.status, status, `${from.username} ${JSON.stringify(body)}`);
      assert.equal(typeof res.body.error, 'string');
    }
    assert.equal((await requests(dan)).incoming.length, 1);
  });

  it('lets only the addressee answer a request', async () => {
    const fay = await t.register('fay');
    const gus = await t.register('gus');
    const outsider = await t.register('hal');
    const { body } = await t.api('POST', '/friends/request', { token: fay.token, body: { username: gus.username } });
    const requestId = body.request.id;
    const cases = [
      [fay, { requestId, action: 'accept' }, 403],
      [outsider, { requestId, action: 'accept' }, 404],
      [gus, { requestId: 'no-such-request', action: 'accept' }, 404],
      [gus, { requestId, action: 'maybe' }, 400],
      [gus, { action: 'accept' }, 400],
    ];
    for (const [who, answer, status] of cases) {
      const res = await t.api('POST', '/friends/respond', { token: who.token, body: answer });
      assert.equal(res.status, status, `${who.username} ${JSON.stringify(answer)}`);
    }
    assert.deepEqual(await friends(fay), []);
    assert.equal((await requests(gus)).incoming.length, 1);
  });

  it('accepting makes both users friends and clears the request', async () => {
    const ida = await t.register('ida');
    const jon = await t.register('jon');
    const { body } = await t.api('POST', '/friends/request', { token: ida.token, body: { username: jon.username } });
    const res = await t.api('POST', '/friends/respond', { token: jon.token, body: { requestId: body.request.id, action: 'accept' } });
    assert.equal(res.status, 200);

    const idaFriends = await friends(ida);
    const jonFriends = await friends(jon);
    assert.deepEqual(idaFriends.map((f) => f.user.id), [jon.id]);
    assert.deepEqual(jonFriends.map((f) => f.user.id), [ida.id]);
    assert.equal(idaFriends[0].friendshipId, jonFriends[0].friendshipId);
    assert.notEqual(idaFriends[0].friendshipId, jon.id);
    assert.equal(idaFriends[0].user.email, undefined);
    assert.deepEqual(await requests(ida), { incoming: [], outgoing: [] });
    assert.deepEqual(await requests(jon), { incoming: [], outgoing: [] });
    const again = await t.api('POST', '/friends/respond', { token: jon.token, body: { requestId: body.request.id, action: 'accept' } });
    assert.equal(again.status, 404);
  });

  it('declining removes the request and allows a new one later', async () => {
    const kai = await t.register('kai');
    const lou = await t.register('lou');
    const first = await t.api('POST', '/friends/request', { token: kai.token, body: { username: lou.username } });
    const res = await t.api('POST', '/friends/respond', { token: lou.token, body: { requestId: first.body.request.id, action: 'decline' } });
    assert.equal(res.status, 200);
    assert.deepEqual(await requests(kai), { incoming: [], outgoing: [] });
    assert.deepEqual(await friends(lou), []);
    const second = await t.api('POST', '/friends/request', { token: kai.token, body: { username: lou.username } });
    assert.equal(second.status, 201);
  });

  it('removes a friendship by the friend\'s user id, from either side', async () => {
    const max = await t.register('max');
    const ned = await t.register('ned');
    await t.befriend(max, ned);
    const [entry] = await friends(max);
    assert.equal((await t.api('DELETE', `/friends/${entry.friendshipId}`, { token: max.token })).status, 404);
    assert.equal((await t.api('DELETE', `/friends/${max.id}`, { token: ned.token })).status, 200);
    assert.deepEqual(await friends(max), []);
    assert.deepEqual(await friends(ned), []);
    assert.equal((await t.api('DELETE', `/friends/${max.id}`, { token: ned.token })).status, 404);
  });

  it('lists friends in user-name order', async () => {
    const hub = await t.register('hub');
    const names = ['zed', 'Abe', 'moe'];
    for (const name of names) await t.befriend(await t.register(name), hub);
    const listed = (await friends(hub)).map((f) => f.user.username.replace(/\d+$/, ''));
    assert.deepEqual(listed, ['Abe', 'moe', 'zed']);
  });

  it('lists requests newest first', async () => {
    const star = await t.register('star');
    const senders = [await t.register('one'), await t.register('two'), await t.register('three')];
    for (const s of senders) await t.api('POST', '/friends/request', { token: s.token, body: { username: star.username } });
    const { incoming } = await requests(star);
    assert.deepEqual(incoming.map((r) => r.user.id), senders.map((s) => s.id).reverse());
  });
});

describe('user search', () => {
  let t;
  let me;
  before(async () => {
    t = await startService();
    me = await t.register('seeker');
    for (const name of ['Lina', 'alina', 'paula', 'snake_case', 'SnakeCase', 'Seekerfan']) {
      await t.api('POST', '/auth/register', { body: { email: `${name}@example.test`, password: 'password-123', username: name } });
    }
  });
  after(() => t.stop());

  const search = async (rawQuery) => t.api('GET', `/users/search${rawQuery}`, { token: me.token });
  const names = (res) => res.body.users.map((u) => u.username);

  it('matches a case-insensitive substring of the user name and leaves out the caller', async () => {
    const cases = [
      ['?q=LIN', ['alina', 'Lina']],
      ['?q=a', ['alina', 'Lina', 'paula', 'Seekerfan', 'snake_case', 'SnakeCase']],
      ['?q=seeker', ['Seekerfan']],
      ['?q=_', ['snake_case']], // "_" is literal, not a wildcard
      ['?q=%25', []],
      ['?q=a%26b', []], // decoded to "a&b", not cut at "&"
      ['?q=a%20l', []], // decoded blank, no name has one
      ['?q=%20%20', []],
      ['?q=', []],
      ['', []],
    ];
    for (const [query, expected] of cases) {
      const res = await search(query);
      assert.equal(res.status, 200, query);
      assert.deepEqual(names(res), expected, query);
    }
  });

  it('omits e-mail addresses from the results', async () => {
    const res = await search('?q=lina');
    assert.ok(res.body.users.length > 0);
    for (const user of res.body.users) assert.equal(user.email, undefined);
  });

  it('refuses a repeated q', async () => {
    assert.equal((await search('?q=a&q=b')).status, 400);
  });

  it('returns at most 20 users', async () => {
    for (let i = 0; i < 22; i += 1) {
      await t.api('POST', '/auth/register', { body: { email: `crowd${i}@example.test`, password: 'password-123', username: `crowd${i}` } });
    }
    assert.equal((await search('?q=crowd')).body.users.length, 20);
  });
});
