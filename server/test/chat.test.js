'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, ISO_MS, UUID } = require('../test-support/helpers');

describe('chat over HTTP', () => {
  let t;
  before(async () => { t = await startService(); });
  after(() => t.stop());

  const send = (from, friendId, content) => t.api('POST', `/chat/${friendId}`, { token: from.token, body: { content } });
  const history = async (who, friendId, query = '') => (await t.api('GET', `/chat/${friendId}${query}`, { token: who.token })).body.messages;

  it('stores a trimmed message and answers with it', async () => {
    const ann = await t.register('ann');
    const bea = await t.register('bea');
    await t.befriend(ann, bea);
    const res = await send(ann, bea.id, '  hello Bea \n');
    assert.equal(res.status, 201);
    const { message } = res.body;
    assert.deepEqual(Object.keys(message), ['id', 'senderId', 'receiverId', 'sender', 'content', 'createdAt']);
    assert.equal(message.receiverId, bea.id);
    assert.match(message.id, UUID);
    assert.equal(message.senderId, ann.id);
    assert.equal(message.sender.username, ann.username);
    assert.equal(message.sender.email, undefined);
    assert.equal(message.content, 'hello Bea');
    assert.match(message.createdAt, ISO_MS);
    assert.deepEqual(await history(bea, ann.id), [message]);
  });

  it('refuses empty, oversized and non-text messages and strangers', async () => {
    const cy = await t.register('cy');
    const di = await t.register('di');
    const stranger = await t.register('stranger');
    await t.befriend(cy, di);
    const cases = [
      [cy, di.id, '', 400],
      [cy, di.id, ' \n\t ', 400],
      [cy, di.id, 'x'.repeat(5001), 400],
      [cy, di.id, 42, 400],
      [cy, di.id, undefined, 400],
      [stranger, di.id, 'hi', 403],
      [cy, 'no-such-user', 'hi', 404],
      [cy, cy.id, 'hi', 404],
    ];
    for (const [from, to, content, status] of cases) {
      const res = await send(from, to, content);
      assert.equal(res.status, status, `${from.username} ${String(content).slice(0, 20)}`);
    }
    assert.equal((await send(cy, di.id, `  ${'y'.repeat(5000)}  `)).status, 201, '5000 characters after trimming fit');
    assert.equal((await history(di, cy.id)).length, 1);
    assert.equal((await t.api('GET', `/chat/${di.id}`, { token: stranger.token })).status, 403);
  });

  it('returns the latest messages oldest first', async () => {
    const ed = await t.register('ed');
    const flo = await t.register('flo');
    await t.befriend(ed, flo);
    for (let i = 1; i <= 6; i += 1) await send(i % 2 ? ed : flo, i % 2 ? flo.id : ed.id, `m${i}`);
    const cases = [['', ['m1', 'm2', 'm3', 'm4', 'm5', 'm6']], ['?limit=3', ['m4', 'm5', 'm6']], ['?limit=0', ['m6']]];
    for (const [query, expected] of cases) {
      assert.deepEqual((await history(ed, flo.id, query)).map((m) => m.content), expected, query);
    }
  });

  it('returns 100 messages by default', async () => {
    const gil = await t.register('gil');
    const hap = await t.register('hap');
    await t.befriend(gil, hap);
    for (let i = 0; i < 105; i += 1) t.store.insertMessage(gil.id, hap.id, `n${i}`);
    const messages = await history(hap, gil.id);
    assert.equal(messages.length, 100);
    assert.deepEqual([messages[0].content, messages[99].content], ['n5', 'n104']);
  });

  it('posts a file notice as a message naming the file', async () => {
    const ike = await t.register('ike');
    const jo = await t.register('jo');
    await t.befriend(ike, jo);
    const res = await t.api('POST', `/chat/${jo.id}/file`, {
      token: ike.token, body: { fileName: 'photo.jpg', fileSize: 2048, fileType: 'image/jpeg' },
    });
    assert.equal(res.status, 201);
    assert.equal(res.body.message.content, '📎 photo.jpg (2048 bytes)');
    const bad = await t.api('POST', `/chat/${jo.id}/file`, { token: ike.token, body: { fileName: '', fileSize: 1 } });
    assert.equal(bad.status, 400);
  });

  it('lists one conversation per friend, the most recent activity first', async () => {
    const me = await t.register('kat');
    const quiet = await t.register('quiet');
    const older = await t.register('older');
    const newer = await t.register('newer');
    const stranger = await t.register('nofriend');
    await t.befriend(me, older);
    await t.befriend(me, newer);
    await send(me, older.id, 'first');
    await send(newer, me.id, 'second');
    await send(me, older.id, 'third');
    await t.befriend(quiet, me);
    await send(stranger, me.id, 'not delivered');

    const { conversations } = (await t.api('GET', '/chat/conversations', { token: me.token })).body;
    assert.deepEqual(conversations.map((c) => c.friendId), [quiet.id, older.id, newer.id]);
    assert.equal(conversations[0].friend.username, quiet.username);
    assert.equal('lastMessage' in conversations[0], false);
    assert.equal(conversations[1].lastMessage.content, 'third');
    assert.equal(conversations[2].lastMessage.content, 'second');
    assert.equal(conversations[2].lastMessage.senderId, newer.id);
  });
});
